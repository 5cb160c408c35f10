// The target, item and purchase tables of the interaction probe. Names,
// codes and hints are exactly as the game uses them, blanks included.
#include "game/stage/probe_tables.hpp"

#include <string>

#include "engine/core/string_map.hpp"
#include "game/stage/raycastescript.hpp"

namespace game {
namespace {

using R = raycastescript;
using K = TargetRow::Keep;

const TargetRow kTargets[] = {
    {{"trap"}, nullptr, nullptr, {}, "MouseTrap"},
    {{"Table_5B"}, &R::trapactive, nullptr, "get Mouse Trap first from cubboard ", "table"},
    {{"Magazines1 (1)"}, nullptr, nullptr, {}, "paper"},
    {{"saltshaker"}, nullptr, nullptr, {}, "salt"},
    {{"tableperparaowa"},
     &R::saltactive,
     nullptr,
     "get something first to ruin breakfast",
     "nashta"},
    {{"hammer", "hammer1", "hammer2"}, nullptr, nullptr, {}, "hathora", K::hathi},
    {{"Forbici", "Forbici1", "Forbici2"}, nullptr, nullptr, {}, "qenchi", K::hathi},
    {{"wall01 (185)"}, &R::kaprayactive, nullptr, " find scissor first to ruin dress ", "dres"},
    {{"television"}, &R::hammeractive, nullptr, "get hammer first to breaktv", "tv"},
    {{"pin"}, nullptr, nullptr, {}, "soi"},
    {{"CUBE"}, &R::pinactive, nullptr, "Find Pin First upstairs", "sofa"},
    {{"pillow"}, nullptr, nullptr, {}, "sarhana"},
    {{"key"}, nullptr, nullptr, {}, "chapi"},
    {{"cage"}, &R::keyactive, nullptr, "get key first from bedroom upstairs", "pinjra"},
    {{"candle"}, nullptr, nullptr, {}, "mombati"},
    {{"cake"}, &R::candleactive, nullptr, "get explosive first upstairs", "cake"},
    {{"ribbon"}, nullptr, nullptr, {}, "fita"},
    {{"spidercage"}, nullptr, nullptr, {}, "makhri", K::nothing, true},
    {{"dastana", "dastana1", "dastana2"}, nullptr, nullptr, {}, "gloew", K::Glov},
    {{"book"}, &R::spideractive, nullptr, "find spider first from bedroom downstaires", "kitab"},
    {{"shampoo"}, nullptr, nullptr, {}, "sabun"},
    {{"bathtub"}, &R::shampooactive, nullptr, "add cream in bath tub", "tub"},
    {{"Saw"}, nullptr, nullptr, {}, "kulhari"},
    {{"beachchair"}, &R::kulhariactive, nullptr, "Find Saw so you may cut Chair", "bchair"},
    {{"Skateboard"}, nullptr, nullptr, {}, "board"},
    {{"drop"}, nullptr, nullptr, {}, "leave"},
    {{"bell"}, nullptr, nullptr, {}, "ring"},
    {{"bomb"}, nullptr, nullptr, {}, "bomb"},
    {{"screwdriver"}, nullptr, nullptr, {}, "paichkass"},
    {{"DRUM 2"}, &R::screwdriveractive, nullptr, " Find Screw driwer and bomb first", "dhool"},
    {{"jug"}, nullptr, nullptr, {}, "juug"},
    {{"glue"}, nullptr, nullptr, {}, "glue"},
    {{"MIC"}, &R::screwdriveractive, &R::jugactive, " Find Screw driwer and jug first", "mic"},
    {{"cheese1"}, nullptr, nullptr, {}, "cheese"},
    {{"mousecage"}, nullptr, nullptr, {}, "pickcage"},
    {{"cheesepinjra"}, nullptr, nullptr, {}, "cheesecage"},
    {{"pickpoint"}, nullptr, nullptr, {}, "point"},
    {{"oven"}, nullptr, nullptr, {}, "oveen"},
    {{"Hive"}, nullptr, nullptr, {}, "chatta"},
    {{"editedbox"}, &R::hiveactive, nullptr, " Find hive then put it in ", "daba"},
};

const ItemRow kItems[] = {
    {"shampooi", "sh", &R::shampooactive, true, false, "shampoocan", "shampoo"},
    {"pini", "pi", &R::pinactive, true, false, "pincan", "pin"},
    {"palasi", "pa", nullptr, true, false, "palascan", "palas"},
    {"openeri", "op", nullptr, true, false, "openercan", "opener"},
    {"scissori", "sc", &R::kaprayactive, true, false, "sessiorcan", "scissor"},
    {"trapi", "tr", &R::trapactive, true, false, "trapcan", "trap"},
    {"hammeri", "ha", &R::hammeractive, true, true, "hammercan", "hammer"},
    {"glovi", "gl", &R::gloveactive, true, false, "glovecan", "glove"},
    {"sawi", "sw", nullptr, true, false, {}, {}},
    {"boardi", "sb", nullptr, true, false, {}, {}},
    {"bombi", "bo", nullptr, true, false, {}, {}},
    {"paichkassi", "sd", nullptr, true, false, {}, {}},
    {"jugi", "jg", nullptr, false, false, {}, {}},
    {"gluei", "glu", nullptr, false, false, {}, {}},
    {"beehivi", "be", nullptr, true, false, {}, {}},
};

const PurchaseRow kPurchases[] = {
    {"trapi", 100, &R::trapactive, "trapbuttonobj"},
    {"scissori", 75, nullptr, "scissorbuttonobj"},
    {"hammeri", 75, &R::hammeractive, "hammerbuttonobj"},
    {"energyi", 100, nullptr, "energybuttonobj", true, false},
    {"shampooi", 75, &R::shampooactive, "shampoobuttonobj"},
    {"pini", 75, &R::pinactive, "pinbuttonobj"},
    {"palasi", 75, nullptr, "palasbuttonobj"},
    {"openeri", 75, nullptr, "openerbuttonobj", false},
};

}  // namespace

std::span<const TargetRow> target_rows() {
  return kTargets;
}

const TargetRow* target_row_named(std::string_view name) {
  // Built once: the probe asks every frame it aims at a collectable.
  static const ph::StringMap<const TargetRow*> by_name = [] {
    ph::StringMap<const TargetRow*> index;
    for (const TargetRow& row : kTargets)
      for (std::string_view n : row.names)
        if (!n.empty()) index.emplace(std::string(n), &row);
    return index;
  }();
  auto it = by_name.find(name);
  return it == by_name.end() ? nullptr : it->second;
}

std::span<const ItemRow> item_rows() {
  return kItems;
}

const ItemRow* item_row_coded(std::string_view code) {
  for (const ItemRow& item : kItems)
    if (item.code == code) return &item;
  return nullptr;
}

const PurchaseRow& purchase_row(int index) {
  return kPurchases[index];
}

}  // namespace game

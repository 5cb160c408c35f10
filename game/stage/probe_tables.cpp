// The item and purchase tables of the interaction probe. Codes are exactly
// as the game uses them.
#include "game/stage/probe_tables.hpp"

#include <string>

#include "game/stage/raycastescript.hpp"

namespace game {
namespace {

using R = raycastescript;

// Columns follow ItemRow's field order. A null flag means the item has no probe flag to set. Only
// "hammeri" also clears its flag on removal, while "jugi" and "gluei" are the two whose removal is
// not applied.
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

// Row order must match the Purchase enum, because purchase_row uses the enum value as the
// position: kTrap is 0 and gives "trapi" at 100, kOpener is 7 and gives "openeri". Insert or move
// a row only together with its enum entry.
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

std::span<const ItemRow> item_rows() {
  return kItems;
}

// The match is on the whole code, so "energyi", which is sold but has no item row, gives null. The
// pointer refers to the static table and stays valid.
const ItemRow* item_row_coded(std::string_view code) {
  for (const ItemRow& item : kItems)
    if (item.code == code) return &item;
  return nullptr;
}

// The index must be a Purchase value, 0 to 7, as it is used directly as the array position.
const PurchaseRow& purchase_row(int index) {
  return kPurchases[index];
}

}  // namespace game

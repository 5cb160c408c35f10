// The stage hints, exactly as the game shows them: one text while the
// stage's condition holds, the other while it does not.
#include "game/store/hint_texts.hpp"

#include "game/stage/raycastescript.hpp"

namespace game {
namespace {

using R = raycastescript;

struct HintRow {
  int build_index;
  bool (*condition)(const R&);
  std::string_view holds;
  std::string_view otherwise;
};

// clang-format off
const HintRow kHints[] = {
  {2, [](const R& r) { return r.trapactive; }, "table is on upstairs", "cupboard is downstairs"},
  {3, [](const R& r) { return r.saltactive; }, "put salt in breakfast",
      "put salt in the breakfast salt can be found in the kitchen"},
  {4, [](const R& r) { return r.hammeractive; },
      "On tv is in drawing room you have to break it with hammer",
      "hammer can be found in kitchen which is upstair or in a bed room"},
  {5, [](const R& r) { return r.kaprayactive; }, "dress is on upstair in most right room",
      "scissor is on table out if the house"},
  {6, [](const R& r) { return r.pinactive; },
      "put pin on sofa and cover it with cution So Miss'T can't see it",
      "pin is on tabletennis's table upstaires"},
  {7, [](const R& r) { return r.keyactive; }, "cage is in the right most room",
      "key can be found in bedroom upstairs"},
  {8, [](const R& r) { return r.candleactive; }, "cake is on upstaires ",
      "explosive can be found in snooker room"},
  {9, [](const R& r) { return r.gloveactive; }, "book is in most right room upstairs",
      "gloves can be found in kitchen"},
  {10, [](const R& r) { return r.shampooactive; }, "put hairremoval cream in bathtub",
       "hairremoval cream can be found in bathroom"},
  {11, [](const R& r) { return r.kulhariactive; }, "cut beach chair which is lying outside",
       "Saw is in shelf in bedroom upstairs"},
  {12, [](const R&) { return true; }, "put skateboard in bedroom upstairs", ""},
  {13, [](const R& r) { return r.screwdriveractive; }, "put bomb in drums in music room upstairs",
       "Find screw driwer and bomb first screw driver in last bedroom bomb is outside"},
  // Set in this stage means the glue prop is there, active or not.
  {14, [](const R& r) { return r.screwdriver != nullptr; }, "put water on mic in music room upstairs",
       "Find glue and jug of water first glue is in bedroom upstairs and jug of is in tv lounge upstaire"},
  {16, [](const R& r) { return r.hiveactive; }, "put it in parcle parcle is in tv lounge upstairs",
       "beehive is in lawn"},
};
// clang-format on

}  // namespace

std::optional<std::string_view> stage_hint(int build_index, const raycastescript& ray) {
  for (const HintRow& row : kHints)
    if (row.build_index == build_index) return row.condition(ray) ? row.holds : row.otherwise;
  return std::nullopt;
}

}  // namespace game

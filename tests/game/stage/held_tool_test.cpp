/*
 * Checks which tool model the player holds as he picks tools up, uses them, drops them or buys
 * them. The table-driven test plays a stage's steps in one world: it writes a target's code to the
 * "Trap" key, calls trapfun on the probe, lets two frames pass and compares what HeldTool shows
 * with the table. A separate test on stage 3 goes through the inventory's drop button and the
 * store instead. Both freeze the teacher before they act.
 */
#include "game/stage/held_tool.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/visual/mesh_renderer.hpp"
#include "game/stage/raycastescript.hpp"
#include "game/stage/store_objects_buttons.hpp"
#include "support/game_world.hpp"

namespace ph {
namespace {

struct Step {
  const char* code;  // the target the player acts on
  const char* held;  // the model in his hand afterwards; "" for none
};

struct StageCase {
  int stage;
  std::vector<Step> steps;
};

// The steps of a row run in order in the same world, so a later one builds on what the earlier
// ones left. Stage 5 fills and empties the hand twice at the same sofa; in stage 8 the spider
// replaces the gloves with no empty hand between.
const StageCase kStages[] = {
    {1, {{"MouseTrap", "trap in hand"}, {"table", ""}, {"paper", ""}}},
    {2, {{"salt", "salt in hand"}, {"nashta", ""}}},
    {3, {{"hathora", "hammer in hand"}, {"tv", ""}}},
    {4, {{"qenchi", "scissors in hand"}, {"dres", ""}}},
    {5, {{"soi", "pin in hand"}, {"sofa", ""}, {"sarhana", "cushion in hand"}, {"sofa", ""}}},
    {6, {{"chapi", "key in hand"}, {"pinjra", ""}}},
    {7, {{"mombati", "candle in hand"}, {"cake", ""}, {"fita", ""}}},
    {8, {{"gloew", "gloves in hand"}, {"makhri", "spider in hand"}, {"kitab", ""}}},
    {9, {{"sabun", "cream in hand"}, {"tub", ""}}},
    {10, {{"kulhari", "saw in hand"}, {"bchair", ""}}},
    {11, {{"board", "skateboard in hand"}, {"leave", ""}, {"ring", ""}}},
    {12, {{"bomb", "bomb in hand"}, {"paichkass", "screwdriver in hand"}, {"dhool", ""}}},
    {13, {{"juug", "jug in hand"}, {"glue", "glue in hand"}, {"mic", ""}}},
    {14,
     {{"cheese", "cheese in hand"},
      {"pickcage", ""},
      {"cheesecage", "cage in hand"},
      {"point", "caught mouse in hand"},
      {"oveen", ""}}},
    {15, {{"chatta", "beehive in hand"}, {"daba", ""}}},
};

// The table writes an empty hand as "", so a null shown() is turned into that here.
std::string shown(test::GameWorld& world) {
  const auto& held = world.component<game::HeldTool>("held tool");
  return held.shown() ? held.shown()->object().name() : "";
}

class HeldTools : public ::testing::TestWithParam<StageCase> {};

TEST_P(HeldTools, EachToolShowsInHisHandFromPickingItUpToUsingItUp) {
  test::GameWorld world;
  ASSERT_TRUE(world.load("scene" + std::to_string(GetParam().stage)));
  world.engine->set_flag("teacher_frozen", true);
  world.frames(2);
  EXPECT_EQ(shown(world), "");
  EXPECT_FALSE(world.object("held tool hand").active_in_scene());
  auto& probe = world.component<game::raycastescript>("RayCaster");
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE(step.code);
    // No frame runs between this write and trapfun, so nothing that updates per frame can replace
    // the code first.
    world.engine->store().set_string("Trap", step.code);
    probe.trapfun();
    world.frames(2);
    std::string want = step.held;
    EXPECT_EQ(shown(world), want);
    EXPECT_EQ(world.object("held tool hand").active_in_scene(), !want.empty());
    if (want.empty()) continue;
    // It hangs under his eye and is drawn as a thing held.
    SceneObject& model = world.object(want);
    EXPECT_TRUE(model.is_descendant_of(world.object("FPSCamera")));
    // Without this check the loop below would pass on a model that has no parts.
    ASSERT_FALSE(model.children().empty());
    for (SceneObject* part : model.children()) {
      ASSERT_TRUE(part->get<MeshRenderer>());
      EXPECT_TRUE(part->get<MeshRenderer>()->in_hand);
    }
  }
}

// GoogleTest needs unique names within a suite, so a stage can have only one row in the table.
INSTANTIATE_TEST_SUITE_P(AllStages, HeldTools, ::testing::ValuesIn(kStages),
                         [](const auto& param_info) {
                           return "stage" + std::to_string(param_info.param.stage);
                         });

TEST(HeldTool, ADroppedToolLeavesHisHandAndABoughtOneComesIntoIt) {
  test::GameWorld world;
  ASSERT_TRUE(world.load("scene3"));
  world.engine->set_flag("teacher_frozen", true);
  auto& probe = world.component<game::raycastescript>("RayCaster");
  world.engine->store().set_string("Trap", "hathora");
  probe.trapfun();
  world.frames(2);
  EXPECT_EQ(shown(world), "hammer in hand");
  // Pressing the icon in slot 0, where the first tool went, chooses what DropButton removes, so it
  // has to come first.
  world.component<game::StoreObjectsButtons>("HUD").hammer(0);
  world.component<game::StoreObjectsButtons>("HUD").DropButton();
  world.frames(2);
  EXPECT_EQ(shown(world), "");
  // Bought in the stage's store, it is in his hand again.
  world.engine->store().set_int("coins", 75);
  // The 75 coins are exactly the hammer's price; with 74 the purchase is refused and the hand
  // would stay empty.
  probe.buyhammer();
  world.frames(2);
  EXPECT_EQ(shown(world), "hammer in hand");
}

}  // namespace
}  // namespace ph

/*
 * Presses the hint button in a probe room loaded under different build indices, and checks the
 * text shown and the star paid. The build index and the flags on raycastescript choose the text;
 * with no star, a timed notice appears instead. A press sets fullText at once, and the label in
 * the room catches up as frames run.
 */
#include <gtest/gtest.h>

#include "engine/ui/text_label.hpp"
#include "game/stage/msgbox.hpp"
#include "game/store/hintbtnscript.hpp"
#include "support/probe_room.hpp"

namespace ph {
namespace {

// The pointer to member lets each row pick the flag to raise; null leaves the flags as the room
// loaded them.
struct HintCase {
  int build_index;
  bool game::raycastescript::*flag;  // set before the press, if any
  const char* shown;
};

const HintCase kHints[] = {
    {2, nullptr, "cupboard is downstairs"},
    {2, &game::raycastescript::trapactive, "table is on upstairs"},
    {3, nullptr, "put salt in the breakfast salt can be found in the kitchen"},
    {5, &game::raycastescript::kaprayactive, "dress is on upstair in most right room"},
    {9, nullptr, "gloves can be found in kitchen"},
    {9, &game::raycastescript::gloveactive, "book is in most right room upstairs"},
    {12, nullptr, "put skateboard in bedroom upstairs"},
    {13, &game::raycastescript::screwdriveractive, "put bomb in drums in music room upstairs"},
    {16, nullptr, "beehive is in lawn"},
};

TEST(Hints, AStarBuysTheHintForTheToolsHeld) {
  for (const HintCase& c : kHints) {
    SCOPED_TRACE(c.shown);
    // A new world for each row keeps flags raised by one row from choosing the text of the next.
    test::GameWorld world;
    world.load_unlisted("test_probe_room", c.build_index);
    auto& ray = world.component<game::raycastescript>("RayCaster");
    if (c.flag) ray.*c.flag = true;
    world.engine->store().set_int("stars", 1);
    world.component<game::hintbtnscript>("hintbutton").hintbtnfun();
    EXPECT_EQ(world.engine->store().get_int("stars"), 0);
    EXPECT_EQ(ray.type->fullText, c.shown);
  }
}

TEST(Hints, NoStarsShowTheNoticeForTwoSeconds) {
  test::GameWorld world;
  world.load_unlisted("test_probe_room", 2);
  auto& hint = world.component<game::hintbtnscript>("hintbutton");
  world.engine->store().set_int("stars", 0);
  hint.hintbtnfun();
  EXPECT_TRUE(world.object("enough").active_in_scene());
  EXPECT_EQ(world.engine->store().get_int("stars"), 0);
  // The checks sit on either side of the two-second mark: still shown after 1.9 s, gone by 2.1 s.
  world.run(1.9);
  EXPECT_TRUE(world.object("enough").active_in_scene());
  world.run(0.2);
  EXPECT_FALSE(world.object("enough").active_in_scene());
}

TEST(Hints, StageFourteenHasNoHintAndKeepsTheStar) {
  test::GameWorld world;
  // Build index 15 is stage fourteen: the index runs one ahead of the stage number.
  world.load_unlisted("test_probe_room", 15);
  auto& ray = world.component<game::raycastescript>("RayCaster");
  auto& hint = world.component<game::hintbtnscript>("hintbutton");
  // A marker text, so that any write by the press would show.
  ray.type->fullText = "as it was";
  world.engine->store().set_int("stars", 3);
  hint.hintbtnfun();
  EXPECT_EQ(world.engine->store().get_int("stars"), 3);
  EXPECT_EQ(ray.type->fullText, "as it was");
  EXPECT_FALSE(world.object("enough").active_in_scene());
  // Without stars the notice shows, as on every stage.
  world.engine->store().set_int("stars", 0);
  hint.hintbtnfun();
  EXPECT_TRUE(world.object("enough").active_in_scene());
}

TEST(Hints, TwoQuickPressesTakeTwoStarsAndTypeTheSecondOverTheFirst) {
  test::GameWorld world;
  world.load_unlisted("test_probe_room", 2);
  auto& ray = world.component<game::raycastescript>("RayCaster");
  auto& hint = world.component<game::hintbtnscript>("hintbutton");
  world.engine->store().set_int("stars", 2);
  hint.hintbtnfun();
  world.run(0.3);
  // Raising the flag between the presses makes the second one pick a different hint, so the final
  // label tells which press won. It must hold the second hint alone, with no letters left from the
  // first.
  ray.trapactive = true;
  hint.hintbtnfun();
  EXPECT_EQ(world.engine->store().get_int("stars"), 0);
  world.run(4);
  EXPECT_EQ(world.object("msg text").get<TextLabel>()->text, "table is on upstairs");
}

}  // namespace
}  // namespace ph

/*
 * Checks the stage selection screen: which cards the stored level keys open, how paging moves the
 * cards, and when a chosen stage is loaded. The fixture writes the keys to the store, loads the
 * "levelselection" scene and runs a frame; the tests then call the screen component's own methods
 * and read the result from the scene's objects. Because those calls bypass the buttons, whether a
 * button can be pressed is checked separately.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "game/flow/stagecontroller.hpp"
#include "support/game_world.hpp"

namespace ph {
namespace {

class StageSelection : public ::testing::Test {
 protected:
  void open(std::initializer_list<std::pair<const char*, int>> keys = {}) {
    // The keys go in before the load, so the screen meets them as values saved earlier.
    for (auto [k, v] : keys) world.engine->store().set_int(k, v);
    ASSERT_TRUE(world.load("levelselection"));
    world.frames(1);
  }
  // A card shows its state twice, by its button and by its lock mark, and the two must agree. A
  // mismatch is recorded without stopping, so open_count() still goes through all fifteen.
  bool stage_open(int k) {
    bool pressable = world.object("stagecard" + std::to_string(k)).get<Button>()->interactable;
    bool unlocked = !world.object("lockmark" + std::to_string(k)).get<Image>()->enabled();
    EXPECT_EQ(pressable, unlocked) << k;
    return pressable;
  }
  int open_count() {
    int n = 0;
    for (int k = 1; k <= 15; ++k) n += stage_open(k) ? 1 : 0;
    return n;
  }
  // The tests see two resting heights: -20 for a card on the current page and 588 for one that is
  // not.
  float card_height(int k) { return world.object("LOCK" + std::to_string(k)).local_position().y; }
  game::stagecontroller& screen() {
    return world.component<game::stagecontroller>("stagecontroller");
  }
  test::GameWorld world;
};

TEST_F(StageSelection, AFreshInstallOpensOnlyStageOne) {
  open();
  EXPECT_EQ(open_count(), 1);
  EXPECT_TRUE(stage_open(1));
}

TEST_F(StageSelection, TheLastKeyOpensEveryStage) {
  open({{"level15", 1}});
  EXPECT_EQ(open_count(), 15);
}

TEST_F(StageSelection, AKeyAlsoOpensTheStagesBelowIt) {
  open({{"level5", 1}});
  EXPECT_EQ(open_count(), 5);
  EXPECT_TRUE(stage_open(3));
  EXPECT_FALSE(stage_open(6));
  world.engine->store().set_int("level2", 7);  // only 1 opens anything
  world.frames(1);
  EXPECT_EQ(open_count(), 5);
}

TEST_F(StageSelection, PagesSlideTheCardsAndTheArrowsKeepThePageInRange) {
  open({{"level15", 1}});
  EXPECT_FALSE(world.object("rev").get<Button>()->interactable);
  EXPECT_FLOAT_EQ(card_height(1), -20);
  EXPECT_FLOAT_EQ(card_height(4), 588);
  // No frame runs between the calls, so the page number goes from 0 to 4 before the cards have
  // moved. With three cards to a page, page 4 holds cards 13 to 15.
  for (int i = 0; i < 4; ++i) screen().nextfun();
  world.run(2.1);
  EXPECT_EQ(screen().page(), 4);
  EXPECT_FALSE(world.object("next").get<Button>()->interactable);
  EXPECT_TRUE(world.object("rev").get<Button>()->interactable);
  for (int k = 1; k <= 12; ++k) EXPECT_FLOAT_EQ(card_height(k), 588) << k;
  for (int k = 13; k <= 15; ++k) EXPECT_FLOAT_EQ(card_height(k), -20) << k;
  for (int i = 0; i < 4; ++i) screen().revfun();
  // Half a second in, card 2 must be strictly between its two resting heights, which a card that
  // jumped would fail.
  world.run(0.5);
  EXPECT_GT(card_height(2), -20);  // still gliding
  EXPECT_LT(card_height(2), 588);
  world.run(2);
  EXPECT_FLOAT_EQ(card_height(2), -20);  // and then it rests
  EXPECT_FALSE(world.object("rev").get<Button>()->interactable);
}

TEST_F(StageSelection, TheLastChoiceStartsAndEarlierPicturesStay) {
  // With TUTORIAL already stored the start has no tutorial wait, so a single frame is enough to
  // reach scene5.
  open({{"level15", 1}, {"TUTORIAL", 1}});
  screen().stagebtn(3);
  screen().stagebtn(5);
  EXPECT_TRUE(world.object("stagepicture3").active_in_scene());
  EXPECT_TRUE(world.object("stagepicture5").active_in_scene());
  EXPECT_TRUE(world.object("select").get<Button>()->interactable);
  // A nearly stopped clock, to show that selectbtn() puts the scale back to 1 itself, before any
  // frame runs.
  world.engine->time().set_time_scale(0.001);
  screen().selectbtn();
  EXPECT_TRUE(world.object("loading").active_in_scene());
  EXPECT_DOUBLE_EQ(world.engine->time().time_scale(), 1);
  world.frames(1);
  EXPECT_EQ(world.scene().name(), "scene5");
}

TEST_F(StageSelection, TheFirstStartShowsTheTutorialForEightSeconds) {
  open({{"level5", 1}});
  screen().stagebtn(3);
  screen().selectbtn();
  EXPECT_EQ(world.engine->store().get_int("TUTORIAL"), 1);  // before the wait ends
  EXPECT_TRUE(world.object("tutorial").active_in_scene());
  EXPECT_TRUE(world.object("loading").active_in_scene());
  // 7.9 s and then 0.2 s more bracket the eight seconds: still on this screen at 7.9, in the stage
  // by 8.1.
  world.run(7.9);
  EXPECT_EQ(world.scene().name(), "levelselection");
  world.run(0.2);
  EXPECT_EQ(world.scene().name(), "scene3");
}

TEST_F(StageSelection, ALockedStageCannotBeChosen) {
  open();
  EXPECT_FALSE(world.object("stagecard4").get<Button>()->pressable());
  // Nothing has been chosen yet, so select is off even though stage 1 is open.
  EXPECT_FALSE(world.object("select").get<Button>()->interactable);
}

}  // namespace
}  // namespace ph

/*
 * Plays the fifteen stage scenes on the test world's clock and compares the length of each intro
 * and ending with a table. The fixture loads a scene, freezes the teacher and runs 7.1 s before
 * any button is pressed; each test then presses ok and steps single frames until a scene object
 * changes its state. Presses made through the fixture go into the engine's input queue, so their
 * effect is looked for only after a frame has run. Two plain tests at the end look at one detail
 * each of stages 2 and 10.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "game/stage/finishpoint.hpp"
#include "support/game_world.hpp"

namespace ph {
namespace {

// Each stage's intro and ending as they last, from the table of each.
struct StageTimes {
  int stage;
  double intro;
  double ending;
};
const StageTimes kStages[] = {
    {1, 16, 16.5}, {2, 8.8, 18.5}, {3, 30, 13},  {4, 16.5, 16}, {5, 19.3, 10},
    {6, 19.1, 11}, {7, 20.1, 17},  {8, 7.5, 10}, {9, 20.2, 9},  {10, 14, 24},
    {11, 3.1, 15}, {12, 5, 17},    {13, 5, 9.8}, {14, 7, 10.8}, {15, 9.2, 12.7},
};
constexpr double kFrame = 1.0 / 60;

class Sequences : public ::testing::TestWithParam<StageTimes> {
 protected:
  void SetUp() override {
    name = "scene" + std::to_string(GetParam().stage);
    ASSERT_TRUE(world.load(name));
    // Stays set while the intro plays; the ending test clears it just before it finishes the
    // stage.
    world.engine->set_flag("teacher_frozen", true);
    world.run(7.1);
  }
  void press(const char* object) {
    auto* b = world.object(object).get<Button>();
    // An ASSERT inside a helper returns from the helper alone: a missing or unpressable button
    // records a failure and queues no click, and the calling test goes on.
    ASSERT_TRUE(b && b->pressable()) << object;
    world.engine->queue_input([b] { b->click(); });
    world.frames(1);
  }
  bool handed_over() { return !world.object("Level1").active_self(); }
  bool active(const std::string& o) { return world.object(o).active_in_scene(); }
  std::string name;
  test::GameWorld world;
};

TEST_P(Sequences, TheIntroHandsOverAtItsTotalTime) {
  press("ok");
  // Read after press() has already run its frame. The 40 s cap outlasts the longest intro, 30 s in
  // stage 3, so an intro that never hands over fails the check below instead of looping forever.
  double pressed = world.engine->time().time();
  while (!handed_over() && world.engine->time().time() - pressed < 40) world.frames(1);
  // Time moves in whole frames, so one frame either way is allowed: stage 2's 8.8 s passes from
  // about 8.783 to 8.817.
  EXPECT_NEAR(world.engine->time().time() - pressed, GetParam().intro, kFrame + 1e-6);
  EXPECT_TRUE(active("Enemy"));
  EXPECT_TRUE(active("FPSCamera"));
  EXPECT_TRUE(active("Energybar"));
  EXPECT_TRUE(active("fcanvas"));
  for (const char* c : {"Gameplayui", "Gameplayuicanvas", "Gameplay1minmap"})
    EXPECT_TRUE(world.object(c).get<Canvas>()->enabled()) << c;
  if (GetParam().stage == 1) {
    EXPECT_TRUE(active("steps1"));
  }
  // A skip after the hand-over only sets again what is already set.
  auto* skip = world.object("skipbutton").get<Button>();
  // Clicked directly, because press() would also demand that the button is still pressable.
  skip->click();
  world.frames(1);
  EXPECT_TRUE(handed_over());
  EXPECT_TRUE(active("Enemy"));
  EXPECT_TRUE(active("FPSCamera"));
}

TEST_P(Sequences, ASkipInTheFirstWaitStartsPlayAndNoLaterStepRuns) {
  press("ok");
  SceneObject* figure = world.scene().find("OverpoweredGranny");
  ASSERT_TRUE(figure);
  Vec3 before = figure->position();
  press("skipbutton");
  EXPECT_TRUE(handed_over());
  EXPECT_TRUE(active("Enemy"));
  // Runs one second past the full intro, 9.8 s for stage 2, so a step that outlived the skip would
  // have had its turn to move her.
  world.run(GetParam().intro + 1);
  EXPECT_EQ(figure->position(), before);  // she never moved
  if (GetParam().stage == 2) {
    EXPECT_TRUE(active("plate3"));
  }
  if (GetParam().stage == 8) {
    EXPECT_TRUE(active("book"));
  }
}

TEST_P(Sequences, TheEndingUnlocksTheNextStageAtItsTotalTime) {
  press("ok");
  // Longer than the longest intro, 30 s, so play has begun in every stage before the finish is
  // called.
  world.run(31);
  world.engine->set_flag("teacher_frozen", false);
  world.component<game::finishpoint>("finishpoint").finishfun();
  world.frames(1);
  double started = world.engine->time().time();
  EXPECT_FALSE(active("Enemy"));  // the teacher goes at once
  std::string key = "level" + std::to_string(GetParam().stage + 1);
  // Ads may have been shown earlier in the run, so the counts are taken here and only the increase
  // is checked.
  long videos = world.ads->count("showVideoOrInterstitial");
  long banners = world.ads->count("showLargeBanner");
  while (!active("completepanel") && world.engine->time().time() - started < 40) world.frames(1);
  // Two frames of slack, as the clock is read one frame after finishfun() and the loop stops on a
  // whole frame.
  EXPECT_NEAR(world.engine->time().time() - started, GetParam().ending, 2 * kFrame + 1e-6);
  EXPECT_TRUE(active("bg"));
  EXPECT_EQ(world.ads->count("showVideoOrInterstitial"), videos + 1);
  EXPECT_EQ(world.ads->count("showLargeBanner"), banners + 1);
  world.run(3);  // the finish happens once
  EXPECT_EQ(world.ads->count("showVideoOrInterstitial"), videos + 1);
  if (GetParam().stage < 15) {
    EXPECT_EQ(world.engine->store().get_int(key), 1);
  } else {
    // Stage 15 has no next stage: level2 to level15 must all read 0 after it, whereas stage 14
    // leaves level15 at 1.
    for (int k = 2; k <= 15; ++k)
      EXPECT_EQ(world.engine->store().get_int("level" + std::to_string(k)), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(AllStages, Sequences, ::testing::ValuesIn(kStages),
                         [](const auto& param_info) {
                           // Test names may hold only letters, digits and underscores, which
                           // "stage7" satisfies.
                           return "stage" + std::to_string(param_info.param.stage);
                         });

TEST(IntroDetails, StageTwoPlaysItsOwnPickupState) {
  test::GameWorld world;
  world.load("scene2");
  world.run(7.1);
  world.object("ok").get<Button>()->click();
  world.run(3.5);
  SceneObject* figure = world.scene().find("OverpoweredGranny");
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->get<Animator>()->last_state(), "pickup");
}

TEST(EndingDetails, StageTenKeepsFacingItsTargetOnEveryTick) {
  test::GameWorld world;
  world.load("scene10");
  world.engine->set_flag("teacher_frozen", true);
  // Switching this object on starts the ending without playing the intro or calling finishfun().
  world.object("levelfinish").set_active(true);
  SceneObject* chara = world.scene().find("OverpoweredGranny");
  ASSERT_TRUE(chara);
  for (int i = 0; i < 120; ++i) {
    world.frames(1);
    chara->rotate_y(45);  // whatever turns her, the next tick faces the target again
    world.frames(1);
    Vec3 target = world.object("endingtarget").position();
    Vec3 to = normalized(target - chara->position());
    // A cosine above 0.999 means within about 2.6 degrees; the 45 degree turn left uncorrected
    // would give about 0.707.
    EXPECT_GT(dot(chara->forward(), to), 0.999f);
  }
}

}  // namespace
}  // namespace ph

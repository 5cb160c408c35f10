// The autoplay bot plays each stage through the real controllers: the stick,
// the look area and the buttons, as a player would.
#include "app/autoplay.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/key_value_store.hpp"
#include "game/stage/mission_chain.hpp"
#include "support/game_world.hpp"
#include "support/run_program.hpp"

namespace ph {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs the bot to its end in headless frames.
app::AutoplayResult play(test::GameWorld& world, app::AutoplaySettings settings = {}) {
  app::Autoplay bot(*world.engine, std::move(settings));
  while (bot.step(kFrame)) world.frames(1, kFrame);
  return bot.result();
}

class AutoplayStage : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayStage, IsCompletedByTheBot) {
  const int stage = GetParam();
  test::GameWorld world;
  ASSERT_TRUE(world.load("scene" + std::to_string(stage)));
  app::AutoplayResult r = play(world);
  ASSERT_TRUE(r.done()) << r.summary();
  KeyValueStore& store = world.engine->store();
  EXPECT_EQ(store.get_int("complete"), 1);
  EXPECT_EQ(store.get_int("coins"), 50);
  EXPECT_TRUE(world.object("completepanel").active_in_scene());
  EXPECT_EQ(store.get_int("level" + std::to_string(stage + 1)), stage < 15 ? 1 : 0);
  // Game time from the hand-over to the exit: the objective panel and the
  // ending take what the game gives them.
  EXPECT_LT(r.play_seconds, 60.0) << r.summary();
}

INSTANTIATE_TEST_SUITE_P(EveryStage, AutoplayStage, ::testing::Range(1, 16),
                         [](const auto& p) { return "stage" + std::to_string(p.param); });

TEST(AutoplayChain, ComesBackToTheSofaOnceTheCushionIsHeld) {
  test::GameWorld world;  // the game's stories
  EXPECT_EQ(game::chain_codes(5), (std::vector<std::string>{"soi", "sofa", "sarhana", "sofa"}));
  EXPECT_EQ(game::chain_codes(14),
            (std::vector<std::string>{"cheese", "pickcage", "cheesecage", "point", "oveen"}));
  EXPECT_TRUE(game::chain_codes(16).empty());
}

TEST(Autoplay, NamesTheStepAndTheReasonWhenATargetIsGone) {
  test::GameWorld world;
  ASSERT_TRUE(world.load("scene1"));
  world.object("trap").set_active(false);
  app::AutoplayResult r = play(world);
  EXPECT_EQ(r.outcome, app::AutoplayResult::Outcome::failed);
  EXPECT_EQ(r.step, "step 1 (MouseTrap)");
  EXPECT_NE(r.reason.find("\"trap\""), std::string::npos) << r.reason;
}

TEST(Autoplay, TakesTheFreeEnergyPackWhenTheMeterIsEmpty) {
  test::GameWorld world;
  // An empty meter and no bottle: the stage starts with the player stopped
  // and the out-of-energy panel up.
  world.engine->store().set_int("bar", 7);
  world.engine->store().set_int("ebottle", 0);
  ASSERT_TRUE(world.load("scene2"));
  app::AutoplayResult r = play(world);
  ASSERT_TRUE(r.done()) << r.summary();
  EXPECT_FALSE(world.object("energypopup").active_self());
}

TEST(Autoplay, StartsAStageAtNormalSpeedAfterOneLeftPaused) {
  test::GameWorld world;
  world.engine->time().set_time_scale(0.001);  // as the pause panel leaves it
  app::AutoplayResult r = app::autoplay_scene(*world.engine, "scene2", {});
  EXPECT_TRUE(r.done()) << r.summary();
}

TEST(Autoplay, RefusesASceneThatIsNoStage) {
  test::GameWorld world;
  ASSERT_TRUE(world.load("smoke"));
  app::AutoplayResult r = play(world);
  EXPECT_EQ(r.outcome, app::AutoplayResult::Outcome::failed);
  EXPECT_NE(r.reason.find("not a stage"), std::string::npos) << r.reason;
}

TEST(AutoplayProgram, ExitsZeroWhenTheStageIsDoneAndOneWithTheReasonWhenNot) {
  auto done = test::run_prankhouse({"--headless", "--autoplay", "--scene", "scene2"});
  EXPECT_EQ(done.exit_code, 0) << done.out << done.err;
  EXPECT_NE(done.out.find("scene2: done in "), std::string::npos) << done.out;

  auto failed = test::run_prankhouse({"--headless", "--autoplay", "--scene", "smoke"});
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_NE(failed.out.find("smoke: failed at start after 0.0 s: \"smoke\" is not a stage"),
            std::string::npos)
      << failed.out;

  auto windowed = test::run_prankhouse({"--autoplay"});
  EXPECT_EQ(windowed.exit_code, 2);
  EXPECT_NE(windowed.err.find("--autoplay runs headless"), std::string::npos) << windowed.err;
}

TEST(AutoplayProgram, KeepsOutOfTheHuntingTeachersSight) {
  // With the teacher hunting (the same seed, the same patrol), the bot keeps
  // out of her sight through stages that once caught it within half a minute,
  // and out of stage 3, where she comes back from the garden into the room it
  // leaves by the short way out.
  for (const char* stage : {"scene2", "scene9", "scene3"}) {
    auto hunted = test::run_prankhouse(
        {"--headless", "--autoplay", "--autoplay-teacher", "--seed", "1", "--scene", stage});
    EXPECT_EQ(hunted.exit_code, 0) << hunted.out << hunted.err;
    EXPECT_NE(hunted.out.find(std::string(stage) + ": done in "), std::string::npos) << hunted.out;
  }
}

}  // namespace
}  // namespace ph

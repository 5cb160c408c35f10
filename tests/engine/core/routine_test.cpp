/*
 * Runs coroutine routines against a stepped test world and checks when they resume and what ends
 * them. Scripts start a routine, the world advances by frames or seconds, and each step leaves a
 * mark, a count or a log entry that the test reads afterwards. A routine normally lives as long as
 * its starter stays active; one started on the scene outlasts that, and unloading the scene ends
 * both kinds. Waits follow scaled time unless the real variant is asked for.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/live_counts.hpp"
#include "engine/core/script.hpp"
#include "support/test_world.hpp"

namespace ph {
namespace {

// A script whose routines record when each of their steps ran.
class Stepper : public Script {
  PH_COMPONENT(Stepper)
 public:
  std::vector<double> marks;  // unscaled time at each step
  int steps_done = 0;

  // The list is taken by value because a coroutine keeps its parameters in its own frame; a
  // reference to the caller's temporary would dangle after the first wait.
  Routine waits(std::vector<double> seconds, bool real = false) {
    for (double s : seconds) {
      co_await (real ? wait_real_seconds(s) : wait_seconds(s));
      marks.push_back(engine().time().unscaled_time());
      ++steps_done;
    }
  }
  Routine deactivate_self_then_wait() {
    co_await next_frame();
    object().set_active(false);
    ++steps_done;  // the rest of this step still runs
    co_await next_frame();
    ++steps_done;  // never reached
  }
};

struct Order : Script {
  PH_COMPONENT(Order)
 public:
  std::vector<std::string> log;
  void tick() override { log.push_back("tick"); }
  Routine run() {
    co_await wait_seconds(0);
    log.push_back("zero");
    co_await end_of_frame();
    log.push_back("eof");
    co_await next_frame();
    log.push_back("next");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  test::TestWorld world;
  Stepper& make(const char* name) { return world.scene().create(name).add<Stepper>(); }
};

TEST_F(RoutineTest, ScaledWaitStretchesWithTheTimeScaleAndRealWaitDoesNot) {
  Stepper& s = make("a");
  world.wake();
  world.frames(1);
  world.engine.time().set_time_scale(0.001);
  double t0 = world.engine.time().unscaled_time();
  // At a scale of 0.001, 2 s of scaled time take 2 / 0.001 = 2000 s of unscaled time.
  s.start_routine(s.waits({2}));
  Stepper& r = make("b");
  (void)r;
  // Both routines append to the same marks, so marks[0] is the real wait and marks[1] the scaled
  // one.
  s.start_routine(s.waits({2}, /*real=*/true));
  // 2 s of real time: the real wait is over, the scaled one is not.
  world.run(2.05);
  ASSERT_EQ(s.marks.size(), 1u);
  EXPECT_NEAR(s.marks[0] - t0, 2.0, 1.0 / 60 + 1e-6);
  // About 2000 s of real time for the scaled wait, using a coarse frame.
  world.run(1990, 0.25);
  // About 1992 s have passed, just short of 2000; the next 20 s carry it over. Frames of 0.25 s
  // stay under the engine's cap of 1/3 s, so no scaled time is lost.
  EXPECT_EQ(s.marks.size(), 1u);
  world.run(20, 0.25);
  ASSERT_EQ(s.marks.size(), 2u);
  EXPECT_NEAR(s.marks[1] - t0, 2000.0, 0.5);
}

TEST_F(RoutineTest, ChainedWaitsAddUpWithoutDriftingAFramePerStep) {
  Stepper& s = make("a");
  world.wake();
  world.frames(1);
  double t0 = world.engine.time().unscaled_time();
  s.start_routine(s.waits({3, 8, 1, 2, 2}));
  world.run(17);
  ASSERT_EQ(s.marks.size(), 5u);
  // 3 + 8 + 1 + 2 + 2 = 16. If each wait began at the frame that ended the last one, every step
  // could add its own rounding up to a frame; the tolerance allows one frame for the whole chain.
  EXPECT_NEAR(s.marks.back() - t0, 16.0, 1.0 / 60 + 1e-6);
}

TEST(LiveCounts, AnUnloadedSceneLeavesNoObjectComponentOrRoutineBehind) {
  // Counts are compared with this starting point, so whatever was alive before the test does not
  // matter.
  const LiveCounts before = live_counts();
  {
    test::TestWorld world;
    Stepper& a = world.scene().create("a").add<Stepper>();
    world.scene().create("b", &a.object());
    world.wake();
    world.frames(1);
    a.start_routine(a.waits({5, 5}));
    a.start_routine(a.waits({1}, /*real=*/true));
    world.frames(2);
    LiveCounts during = live_counts();
    EXPECT_EQ(during.scenes, before.scenes + 1);
    EXPECT_EQ(during.objects, before.objects + 2);
    EXPECT_GE(during.components, before.components + 1);
    EXPECT_EQ(during.routines, before.routines + 2);
    world.run(1.5);  // the real wait ends and its routine with it
    EXPECT_EQ(live_counts().routines, before.routines + 1);
    // Only the scene goes here while the engine lives on, so the counts show what unloading itself
    // releases.
    world.engine.set_scene(nullptr);
    LiveCounts after = live_counts();
    EXPECT_EQ(after.scenes, before.scenes);
    EXPECT_EQ(after.objects, before.objects);
    EXPECT_EQ(after.components, before.components);
    EXPECT_EQ(after.routines, before.routines);
  }
}

TEST_F(RoutineTest, DeactivatingTheOwnerEndsItsRoutinesForGood) {
  Stepper& s = make("a");
  world.wake();
  world.frames(1);
  s.start_routine(s.waits({1, 1}));
  world.run(1.1);
  EXPECT_EQ(s.steps_done, 1);
  // Off and on again with no frame between: the routine ends at the moment of deactivation, not at
  // the next update, and activation does not bring it back.
  s.object().set_active(false);
  s.object().set_active(true);
  world.run(3);
  EXPECT_EQ(s.steps_done, 1);
  EXPECT_EQ(world.engine.scene()->routines().count(), 0u);
}

TEST_F(RoutineTest, DeactivatingAParentEndsTheRoutinesOfScriptsBelowIt) {
  SceneObject& parent = world.scene().create("parent");
  Stepper& s = world.scene().create("child", &parent).add<Stepper>();
  world.wake();
  world.frames(1);
  s.start_routine(s.waits({1}));
  // The child's own active flag is never touched; losing its parent is enough to end the routine
  // before its 1 s is up.
  parent.set_active(false);
  parent.set_active(true);
  world.run(2);
  EXPECT_EQ(s.steps_done, 0);
}

TEST_F(RoutineTest, ARoutineStartedForAnotherScriptBelongsToTheStarter) {
  Stepper& starter = make("starter");
  Stepper& helper = make("helper");
  world.wake();
  world.frames(1);
  // The routine's code is the helper's, its owner the starter.
  starter.start_routine(helper.waits({1, 1}));
  // Switching off the object whose code is running changes nothing, so the first step still counts
  // at 1 s. Switching off the starter then stops the second.
  helper.object().set_active(false);
  world.run(1.1);
  EXPECT_EQ(helper.steps_done, 1);
  starter.object().set_active(false);
  world.run(2);
  EXPECT_EQ(helper.steps_done, 1);
}

TEST_F(RoutineTest, AStepThatDeactivatesItsOwnObjectFinishesButNoLaterStepRuns) {
  Stepper& s = make("a");
  world.wake();
  world.frames(1);
  s.start_routine(s.deactivate_self_then_wait());
  world.frames(5);
  EXPECT_EQ(s.steps_done, 1);
}

TEST_F(RoutineTest, RoutinesAreRefusedOnAnInactiveObjectAndEndWithTheScene) {
  Stepper& s = make("a");
  Stepper& off = make("off");
  off.object().set_active(false);
  world.wake();
  world.frames(1);
  // The start is refused quietly: no exception, and the scene's count stays at 0.
  off.start_routine(off.waits({0.1}));
  EXPECT_EQ(world.engine.scene()->routines().count(), 0u);
  s.start_routine(s.waits({0.5}));
  EXPECT_EQ(world.engine.scene()->routines().count(), 1u);
  // A new scene: the old scene's routine and objects are gone, nothing resumes.
  world.engine.set_scene(std::make_unique<Scene>(world.engine, "next", 1));
  // The old scripts went with their scene, so s and off must not be touched from here on. Running
  // past the 0.5 s wait without a crash is the whole check.
  world.run(1);
  SUCCEED();
}

TEST_F(RoutineTest, ASceneRoutineRunsOnAnInactiveObjectAndOutlivesItsDeactivation) {
  Stepper& off = make("off");
  Stepper& on = make("on");
  off.object().set_active(false);
  world.wake();
  world.frames(1);
  off.start_scene_routine(off.waits({0.5, 0.5}));
  on.start_scene_routine(on.waits({0.5, 0.5}));
  world.run(0.6);
  // One of the two 0.5 s waits is over by now; the second ends at 1 s, with the object already
  // inactive.
  on.object().set_active(false);
  world.run(0.6);
  EXPECT_EQ(off.steps_done, 2);
  EXPECT_EQ(on.steps_done, 2);
}

TEST_F(RoutineTest, ZeroWaitNextFrameAndEndOfFrameResumeInFrameOrder) {
  Order& o = world.scene().create("o").add<Order>();
  world.wake();
  world.frames(1);  // start + first tick
  // Drops the tick of the first frame, so the log holds just the two frames that follow.
  o.log.clear();
  o.start_routine(o.run());
  world.frames(2);
  // A zero wait still resumes after the tick of a frame, and the end of that same frame comes
  // later; next_frame then resumes after the following tick.
  EXPECT_EQ(o.log, (std::vector<std::string>{"tick", "zero", "eof", "tick", "next"}));
}

}  // namespace
}  // namespace ph

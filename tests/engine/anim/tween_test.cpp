/*
 * Slides an object along its local axes and checks the position part way, at the end and after
 * interruptions. Tween::on finds the object's tween or adds one, and move_local takes an axis
 * index, a target and a duration in seconds. Each axis runs its own movement, which a newer one on
 * that axis replaces. The last test runs a tween and a path follower together in slowed time.
 */
#include "engine/anim/tween.hpp"

#include <gtest/gtest.h>

#include "engine/anim/path_follower.hpp"
#include "support/test_world.hpp"

namespace ph {
namespace {

// Wakes the world before any tween exists, so the first call to tween() adds one to a scene
// already running.
struct Drawer {
  test::TestWorld w;
  SceneObject& drawer = w.scene().create("drawer");
  Drawer() { w.wake(); }
  Tween& tween() { return Tween::on(drawer); }
};

TEST(Tween, EasesOutAndEndsExactlyAtTheTargetAtItsDuration) {
  Drawer d;
  d.drawer.set_local_position({0, 1, 0});
  d.tween().move_local(0, 2, 1);
  EXPECT_TRUE(d.tween().busy(0));
  d.w.run(0.5);
  float half = d.drawer.local_position().x;
  // With a cubic ease-out, half the time gives 2 * (1 - 0.5^3) = 1.75.
  EXPECT_GT(half, 1.0f);  // past half way at half the time
  EXPECT_LT(half, 2.0f);
  d.w.run(0.5);
  EXPECT_EQ(d.drawer.local_position(), Vec3(2, 1, 0));
  EXPECT_FALSE(d.tween().busy(0));
  d.w.run(0.5);
  EXPECT_EQ(d.drawer.local_position(), Vec3(2, 1, 0));
}

TEST(Tween, OnReturnsTheSameTweenAndANewOneRunsAtOnceInAWokenScene) {
  Drawer d;
  Tween& t = Tween::on(d.drawer);
  EXPECT_EQ(&Tween::on(d.drawer), &t);
  EXPECT_TRUE(t.live());
  t.move_local(1, -1, 0.5);
  d.w.run(0.5);
  EXPECT_EQ(d.drawer.local_position().y, -1);
}

TEST(Tween, ANewerTweenOfTheSameAxisTakesOverFromWhereItIs) {
  Drawer d;
  d.tween().move_local(2, 4, 1);
  d.w.run(0.5);
  float mid = d.drawer.local_position().z;
  d.tween().move_local(2, 0, 1);
  d.w.frames(1);
  float next = d.drawer.local_position().z;
  // The drawer was at 4 * 0.875 = 3.5, so a restart from the old start at 0 would fall outside
  // this band.
  EXPECT_LT(next, mid);  // turned back from where it was, no jump
  EXPECT_GT(next, mid - 0.2f);
  d.w.run(1);
  EXPECT_EQ(d.drawer.local_position().z, 0);
}

TEST(Tween, DifferentAxesRunTogether) {
  Drawer d;
  d.tween().move_local(0, 1, 1);
  d.w.run(0.5);
  d.tween().move_local(1, 2, 0.5);
  d.w.run(0.5);
  EXPECT_EQ(d.drawer.local_position(), Vec3(1, 2, 0));
}

TEST(Tween, NoDurationSetsTheValueAtOnceEvenWhenSwitchedOff) {
  Drawer d;
  d.tween().move_local(0, 5, 2);
  d.tween().set_enabled(false);
  // Has to drop the running move to 5 as well, or switching on again would pull the drawer away
  // from 3.
  d.tween().move_local(0, 3, 0);
  EXPECT_EQ(d.drawer.local_position().x, 3);
  EXPECT_FALSE(d.tween().busy(0));
  d.tween().set_enabled(true);
  d.w.run(1);
  EXPECT_EQ(d.drawer.local_position().x, 3);  // the longer tween was replaced
}

TEST(Tween, SwitchedOffItHoldsAndThenCarriesOn) {
  Drawer d;
  d.tween().move_local(0, 1, 1);
  d.w.run(0.5);
  float held = d.drawer.local_position().x;
  d.tween().set_enabled(false);
  d.w.run(1);
  EXPECT_EQ(d.drawer.local_position().x, held);
  // Busy means unfinished, not moving, so a held tween still counts.
  EXPECT_TRUE(d.tween().busy(0));
  d.tween().set_enabled(true);
  d.w.run(0.5);
  EXPECT_EQ(d.drawer.local_position().x, 1);
}

TEST(TweenAndPathFollower, RunAThousandTimesSlowerAtATimeScaleOfOneThousandth) {
  test::TestWorld w;
  SceneObject& walker = w.scene().create("walker");
  SceneObject& wp = w.scene().create("wp");
  wp.set_position({10, 0, 0});
  walker.add<PathFollower>().waypoints = {&wp};
  SceneObject& drawer = w.scene().create("drawer");
  w.wake();
  // The duration counts scaled time: one second of running gives 0.001 s, half of it, while the
  // walker covers 1.5 * 0.001 m.
  Tween::on(drawer).move_local(0, 1, 0.002f);
  w.engine.time().set_time_scale(0.001);
  w.run(1);
  EXPECT_NEAR(walker.position().x, 0.0015f, 1e-5f);
  EXPECT_NEAR(drawer.local_position().x, 0.875f, 1e-3f);  // half the time, cubic ease-out
  EXPECT_TRUE(Tween::on(drawer).busy(0));
  w.run(1);
  EXPECT_EQ(drawer.local_position().x, 1);
}

}  // namespace
}  // namespace ph

/*
 * Walks an object along waypoints in a test world and checks where it is, which way it faces and
 * which waypoint comes next after a given time. Most tests build a Walk, set the follower's
 * fields, then wake the world, because the follower takes its path and start position when it
 * first starts. The expected distances rest on its default speed of 1.5 m/s. The last test gets
 * the same component from a scene file instead.
 */
#include "engine/anim/path_follower.hpp"

#include <functional>

#include <gtest/gtest.h>

#include "engine/anim/tween.hpp"
#include "engine/scene_files/scene_loader.hpp"
#include "engine/store/settings_store.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"

namespace ph {
namespace {

// Allows a millimetre for rounding over many frames; where the walker must not move at all, the
// tests compare exactly instead.
void expect_near(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.z, want.z, 1e-3f);
}

// A walker at the origin with an L-shaped path: 3 m along x, then 3 m along z.
struct Walk {
  // The world has to stay the first member, since the two references below are initialised from it
  // in declaration order.
  test::TestWorld w;
  SceneObject& walker = w.scene().create("walker");
  PathFollower& path = walker.add<PathFollower>();

  // Leaves the world asleep so that a test can still change the follower before it starts.
  explicit Walk(std::vector<Vec3> points = {{3, 0, 0}, {3, 0, 3}}) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      SceneObject& p = w.scene().create("wp" + std::to_string(i));
      p.set_position(points[i]);
      path.waypoints.push_back(&p);
    }
  }
};

TEST(PathFollower, WalksThePathAtItsSpeedFacingForwardAndStopsAtTheEnd) {
  Walk k;
  k.w.wake();
  EXPECT_TRUE(k.path.moving());
  k.w.run(1);
  expect_near(k.walker.position(), {1.5f, 0, 0});
  expect_near(k.walker.forward(), {1, 0, 0});
  EXPECT_EQ(k.path.next_index(), 0u);
  // Three seconds make 4.5 m: the 3 m leg along x and 1.5 m of the second.
  k.w.run(2);
  expect_near(k.walker.position(), {3, 0, 1.5f});
  expect_near(k.walker.forward(), {0, 0, 1});
  EXPECT_EQ(k.path.next_index(), 1u);
  EXPECT_FALSE(k.path.finished());
  // Five seconds would cover 7.5 m of a 6 m path, so the walker has to stop at the last point and
  // not run past it.
  k.w.run(2);
  expect_near(k.walker.position(), {3, 0, 3});
  EXPECT_TRUE(k.path.finished());
  EXPECT_FALSE(k.path.moving());
  expect_near(k.walker.forward(), {0, 0, 1});  // keeps the last heading
}

TEST(PathFollower, FaceForwardOffLeavesTheRotationAlone) {
  Walk k;
  k.path.face_forward = false;
  // Faces -z, across the direction of travel, so any turn by the follower would show.
  k.walker.set_rotation(Quat::euler({0, 180, 0}));
  k.w.wake();
  k.w.run(1);
  expect_near(k.walker.position(), {1.5f, 0, 0});
  expect_near(k.walker.forward(), {0, 0, -1});
}

TEST(PathFollower, LoopingJumpsToTheFirstPointAndGoesRound) {
  Walk k({{0, 0, 0}, {3, 0, 0}});
  k.path.loop = true;
  k.path.start_at_first = true;
  // Starts well off the path, so the check straight after waking shows that the jump needs no
  // frame.
  k.walker.set_position({5, 5, 5});
  k.w.wake();
  expect_near(k.walker.position(), {0, 0, 0});
  EXPECT_EQ(k.path.next_index(), 1u);
  k.w.run(2.5);  // 3.75 m: out and 0.75 m back
  expect_near(k.walker.position(), {2.25f, 0, 0});
  expect_near(k.walker.forward(), {-1, 0, 0});
  EXPECT_EQ(k.path.next_index(), 0u);
  k.w.run(2);  // a further 3 m: back at the start and 0.75 m out again
  expect_near(k.walker.position(), {0.75f, 0, 0});
  EXPECT_EQ(k.path.next_index(), 1u);
  EXPECT_FALSE(k.path.finished());
}

TEST(PathFollower, ALongFrameOnALoopLandsWhereTheDistanceSays) {
  Walk k({{0, 0, 0}, {3, 0, 0}});
  k.path.loop = true;
  k.path.start_at_first = true;
  k.w.wake();
  // At this scale one frame passes ten waypoints, so a single step has to carry the left-over
  // distance over many legs.
  k.w.engine.time().set_time_scale(100);
  k.w.frames(1, 0.2);  // 20 s at 1.5 m/s: five 6 m laps, then 0 m
  expect_near(k.walker.position(), {0, 0, 0});
  k.w.frames(1, 0.01);  // 1.5 m
  expect_near(k.walker.position(), {1.5f, 0, 0});
}

// Each way the game stops a walk: the follower itself, the figure's motion
// tween, the whole figure.
struct StopCase {
  const char* what;
  std::function<void(Walk&, bool)> set_on;
};

class PathFollowerStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(PathFollowerStops, ExactlyWhereItIsAndResumesTowardsTheSameWaypoint) {
  Walk k;
  // Gives the walker a tween before any case runs; the "tween" case dereferences the one it finds.
  Tween::on(k.walker);
  k.w.wake();
  k.w.run(1);
  GetParam().set_on(k, false);
  Vec3 held = k.walker.position();
  expect_near(held, {1.5f, 0, 0});
  EXPECT_FALSE(k.path.moving());
  k.w.run(1);
  EXPECT_EQ(k.walker.position(), held);
  GetParam().set_on(k, true);
  EXPECT_TRUE(k.path.moving());
  EXPECT_EQ(k.path.next_index(), 0u);
  // Half a second adds 0.75 m to the 1.5 m already walked; the second spent stopped is not made
  // up.
  k.w.run(0.5);
  expect_near(k.walker.position(), {2.25f, 0, 0});
}

// The last argument names each case after its what, which must therefore be unique and hold only
// characters GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    Switches, PathFollowerStops,
    ::testing::Values(StopCase{"follower", [](Walk& k, bool on) { k.path.set_enabled(on); }},
                      StopCase{"tween",
                               [](Walk& k, bool on) { k.walker.get<Tween>()->set_enabled(on); }},
                      StopCase{"object", [](Walk& k, bool on) { k.walker.set_active(on); }}),
    [](const auto& c) { return std::string(c.param.what); });

TEST(PathFollower, TakesTheWaypointsWhereTheyAreWhenItFirstStarts) {
  Walk k({{3, 0, 0}});
  k.path.set_enabled(false);
  k.w.wake();
  SceneObject& wp = *k.path.waypoints[0];
  wp.set_position({0, 0, 3});  // moved before the walk begins: followed
  k.w.run(1);
  EXPECT_EQ(k.walker.position(), Vec3(0, 0, 0));
  // Switching on has to take the path at once: the waypoint moves again before the next frame, and
  // the walk still heads for +z.
  k.path.set_enabled(true);
  wp.set_position({0, 0, -3});  // moved after: the path stays as it was taken
  k.w.run(1);
  expect_near(k.walker.position(), {0, 0, 1.5f});
}

TEST(PathFollower, AnEmptyPathIsFinishedAtOnce) {
  // The empty vector is passed explicitly, because leaving the argument out would give the default
  // L-shaped path.
  Walk k(std::vector<Vec3>{});
  k.w.wake();
  k.w.run(1);
  EXPECT_TRUE(k.path.finished());
  EXPECT_FALSE(k.path.moving());
  EXPECT_EQ(k.walker.position(), Vec3(0, 0, 0));
}

TEST(PathFollower, ALoopWithNoLengthStaysOnItsPoint) {
  // The walk to the point is about 1.41 m, less than the 3 m that two seconds allow, so distance
  // is left over for a loop of zero length. Dividing by that length or circling until the distance
  // is used up would break here.
  Walk k({{1, 0, 1}, {1, 0, 1}});
  k.path.loop = true;
  k.w.wake();
  k.w.run(2);
  expect_near(k.walker.position(), {1, 0, 1});
  EXPECT_FALSE(k.path.finished());
}

TEST(PathFollower, SceneFilesSetItsFieldsAndPlaceATween) {
  test::TempDir dir;
  Engine engine{SettingsStore::in_memory()};
  // Each follower field differs from its default, so one that the loader skipped would show.
  dir.write("s.json", R"({ "objects": [
    { "name": "a", "position": [0, 0, 2] }, { "name": "b", "position": [2, 0, 2] },
    { "name": "walker", "components": [
      { "type": "PathFollower", "waypoints": ["a", "b"], "speed": 2, "loop": true,
        "face_forward": false, "start_at_first": true },
      { "type": "Tween", "enabled": false } ] } ] })");
  std::vector<std::string> errors;
  auto scene = SceneLoader(dir.path()).load(engine, "s", 0, errors);
  ASSERT_TRUE(scene) << (errors.empty() ? "" : errors.front());
  SceneObject* walker = scene->find_any("walker");
  auto* path = walker->get<PathFollower>();
  ASSERT_TRUE(path);
  ASSERT_EQ(path->waypoints.size(), 2u);
  EXPECT_EQ(path->waypoints[1], scene->find_any("b"));
  EXPECT_FLOAT_EQ(path->speed, 2);
  EXPECT_TRUE(path->loop);
  EXPECT_FALSE(path->face_forward);
  EXPECT_TRUE(path->start_at_first);
  ASSERT_TRUE(walker->get<Tween>());
  EXPECT_FALSE(walker->get<Tween>()->enabled());
  // Hands over ownership of the scene while walker and path go on pointing into it. No frame is
  // run, so the jump has to happen during this call.
  engine.set_scene(std::move(scene));
  EXPECT_EQ(walker->position(), Vec3(0, 0, 2));  // jumped to the first point
  EXPECT_FALSE(path->moving());                  // the tween holds it
}

}  // namespace
}  // namespace ph

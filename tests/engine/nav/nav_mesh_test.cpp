#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "support/test_world.hpp"

namespace ph {
namespace {

// Axis-aligned box by its corners, which is how rooms are easiest to draw.
void block(NavGeometry& g, Vec3 lo, Vec3 hi) {
  g.add_box((lo + hi) * 0.5f, (hi - lo) * 0.5f, Quat::identity());
}

std::unique_ptr<NavMesh> build_or_fail(const NavGeometry& g) {
  std::string error;
  auto mesh = NavMesh::build(g, NavBuildSettings{}, error);
  EXPECT_NE(mesh, nullptr) << error;
  return mesh;
}

// Two 6 x 6 m rooms side by side, split at x = 0 by a wall with a doorway
// centred on z = 0.
NavGeometry two_rooms(float door_width, bool walled_up) {
  NavGeometry g;
  block(g, {-6, -0.2f, -3}, {6, 0, 3});
  const float half = door_width * 0.5f;
  block(g, {-0.1f, 0, -3}, {0.1f, 2.5f, -half});
  block(g, {-0.1f, 0, half}, {0.1f, 2.5f, 3});
  if (walled_up) block(g, {-0.1f, 0, -half}, {0.1f, 2.5f, half});
  return g;
}

struct DoorCase {
  const char* name;
  float width;
  bool walled_up;
  bool passable;
};
void PrintTo(const DoorCase& c, std::ostream* os) {
  *os << c.name;
}

class NavDoorway : public testing::TestWithParam<DoorCase> {};

TEST_P(NavDoorway, PathGoesThroughTheDoorOnlyWhenAnAgentFits) {
  const DoorCase& c = GetParam();
  auto mesh = build_or_fail(two_rooms(c.width, c.walled_up));
  ASSERT_NE(mesh, nullptr);
  // Both ends sit against the back wall's line, so the path must bend
  // towards the door instead of running straight along z = -2.
  const Vec3 from{-4, 0, -2}, to{4, 0, -2};
  ASSERT_TRUE(mesh->nearest_point(from)) << "start is on the mesh either way";
  ASSERT_TRUE(mesh->nearest_point(to)) << "goal is on the mesh either way";

  std::vector<Vec3> corners;
  ASSERT_EQ(mesh->find_path(from, to, corners), c.passable);
  if (!c.passable) {
    EXPECT_TRUE(corners.empty());
    EXPECT_FALSE(mesh->path_length(from, to));
    return;
  }
  ASSERT_GE(corners.size(), 3u);
  EXPECT_NEAR(corners.front().x, from.x, 0.2f);
  EXPECT_NEAR(corners.back().x, to.x, 0.2f);
  bool through_door = false;
  for (Vec3 p : corners) {
    EXPECT_NEAR(p.y, 0, 0.2f);
    if (std::fabs(p.x) < 0.5f && std::fabs(p.z) < 0.5f) through_door = true;
  }
  EXPECT_TRUE(through_door);
  auto length = mesh->path_length(from, to);
  ASSERT_TRUE(length);
  EXPECT_GT(*length, distance(from, to) + 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Doors, NavDoorway,
                         testing::Values(DoorCase{"MetreWideDoor", 1.0f, false, true},
                                         DoorCase{"NarrowerThanTheAgent", 0.5f, false, false},
                                         DoorCase{"WalledUp", 1.0f, true, false}),
                         [](const testing::TestParamInfo<DoorCase>& door) {
                           return std::string(door.param.name);
                         });

// In tiles the doorway lets the same agents through, and the way round the
// wall is as long to within a few centimetres.
TEST_P(NavDoorway, TiledMeshAgreesWithTheSingleTile) {
  const DoorCase& c = GetParam();
  const NavGeometry g = two_rooms(c.width, c.walled_up);
  std::string error;
  auto tiled = NavMesh::build_tiled(g, NavBuildSettings{}, 32, error);
  ASSERT_NE(tiled, nullptr) << error;
  auto single = build_or_fail(g);
  const Vec3 from{-4, 0, -2}, to{4, 0, -2};
  auto length = tiled->path_length(from, to);
  EXPECT_EQ(length.has_value(), c.passable);
  if (length) {
    EXPECT_NEAR(*length, single->path_length(from, to).value_or(0), 0.1f);
  }
}

// Built again after a change in one corner, only the tiles that the change
// reaches are built; the rest come from the first build.
TEST(NavTiles, RebuildAfterALocalChangeBuildsOnlyTheTilesItReaches) {
  NavGeometry g = two_rooms(1.0f, false);
  std::string error;
  ASSERT_NE(NavMesh::build_tiled(g, NavBuildSettings{}, 32, error), nullptr) << error;
  const std::size_t first = NavMesh::tiles_built();
  ASSERT_NE(NavMesh::build_tiled(g, NavBuildSettings{}, 32, error), nullptr) << error;
  EXPECT_EQ(NavMesh::tiles_built(), first) << "the same geometry builds nothing";
  block(g, {4.8f, 0, 2}, {5.2f, 0.8f, 2.4f});  // a stool in the far corner
  auto changed = NavMesh::build_tiled(g, NavBuildSettings{}, 32, error);
  ASSERT_NE(changed, nullptr) << error;
  const std::size_t rebuilt = NavMesh::tiles_built() - first;
  EXPECT_GE(rebuilt, 1u);
  EXPECT_LE(rebuilt, 4u) << "of 8 tiles";
  EXPECT_TRUE(changed->path_length({-4, 0, -2}, {4, 0, -2}));
}

// A 12 x 20 m ground floor; an upper floor over its far part (z > 4) at 3 m,
// reached by a 2 m wide ramp rising from z = -4 to the upper floor's edge.
NavGeometry ramp_house(bool with_ramp) {
  NavGeometry g;
  block(g, {-6, -0.2f, -10}, {6, 0, 10});
  block(g, {-6, 2.8f, 4}, {6, 3, 10});
  if (with_ramp) {
    const float run = 8, rise = 3, thickness = 0.2f;
    const float slope = std::atan2(rise, run) / kDegToRad;
    const Quat tilt = Quat::axis_angle({1, 0, 0}, -slope);  // +Z end goes up
    const Vec3 top_middle{0, rise / 2, 0};
    const Vec3 center = top_middle - tilt.up() * (thickness / 2);
    g.add_box(center, {1, thickness / 2, std::hypot(run, rise) / 2}, tilt);
  }
  return g;
}

TEST(NavRamp, PathClimbsTheRampToTheUpperFloor) {
  auto mesh = build_or_fail(ramp_house(true));
  ASSERT_NE(mesh, nullptr);
  const Vec3 ground{4, 0, -8}, upstairs{0, 3, 8};
  std::vector<Vec3> corners;
  ASSERT_TRUE(mesh->find_path(ground, upstairs, corners));
  EXPECT_NEAR(corners.front().y, 0, 0.2f);
  EXPECT_NEAR(corners.back().y, 3, 0.2f);
  EXPECT_NEAR(corners.back().z, 8, 0.2f);
  // Corners only mark turns, so heights between them mean nothing; seen from
  // above, though, the stretch where the ramp is out of step reach from the
  // ground must lie on the ramp.
  for (std::size_t i = 1; i < corners.size(); ++i)
    for (float t = 0; t <= 1; t += 0.05f) {
      Vec3 p = lerp(corners[i - 1], corners[i], t);
      if (p.z > -2.5f && p.z < 3.9f) {
        EXPECT_LT(std::fabs(p.x), 1) << "segment " << i;
      }
    }
}

TEST(NavRamp, UpperFloorIsOutOfReachWithoutTheRamp) {
  auto mesh = build_or_fail(ramp_house(false));
  ASSERT_NE(mesh, nullptr);
  std::vector<Vec3> corners;
  EXPECT_FALSE(mesh->find_path({4, 0, -8}, {0, 3, 8}, corners));
  // The goal itself is on the mesh: it is the way up that is missing.
  auto goal = mesh->nearest_point({0, 3, 8});
  ASSERT_TRUE(goal);
  EXPECT_NEAR(goal->y, 3, 0.2f);
}

TEST(NavNearestPoint, SnapsDownOntoTheFloorAndFindsNothingFarAway) {
  auto mesh = build_or_fail(two_rooms(1, false));
  ASSERT_NE(mesh, nullptr);
  auto snapped = mesh->nearest_point({-3, 1, 1});
  ASSERT_TRUE(snapped);
  EXPECT_NEAR(snapped->x, -3, 0.01f);
  EXPECT_NEAR(snapped->y, 0, 0.2f);
  EXPECT_NEAR(snapped->z, 1, 0.01f);

  EXPECT_FALSE(mesh->nearest_point({100, 0, 100}));
  EXPECT_FALSE(mesh->nearest_point({-3, 50, 1}));
  std::vector<Vec3> corners;
  EXPECT_FALSE(mesh->find_path({-3, 0, 1}, {100, 0, 100}, corners));
  EXPECT_GT(mesh->polygon_count(), 0);
}

TEST(NavGeometry, BoxFacesPointOutwardEvenWhenRotatedOrMirrored) {
  const Vec3 center{1, 2, 3};
  for (Vec3 half : {Vec3{1, 0.5f, 2}, Vec3{-1, 0.5f, 2}}) {
    NavGeometry g;
    g.add_box(center, half, Quat::euler({30, 45, 10}));
    ASSERT_EQ(g.vertices.size(), 8u);
    ASSERT_EQ(g.triangles.size(), 36u);
    for (std::size_t t = 0; t < g.triangles.size(); t += 3) {
      Vec3 a = g.vertices[g.triangles[t]], b = g.vertices[g.triangles[t + 1]],
           c = g.vertices[g.triangles[t + 2]];
      // The same normal Recast computes to tell floors from walls.
      Vec3 normal = cross(b - a, c - a);
      EXPECT_GT(dot(normal, (a + b + c) / 3 - center), 0) << "triangle " << t / 3;
    }
  }
}

struct BadBuild {
  const char* name;
  NavGeometry geometry;
  NavBuildSettings settings;
  const char* message;
};

NavGeometry floor_slab() {
  NavGeometry g;
  block(g, {-2, -0.2f, -2}, {2, 0, 2});
  return g;
}

TEST(NavBuild, FailuresSayWhy) {
  NavGeometry bad_index = floor_slab();
  bad_index.triangles.back() = 99;
  NavGeometry thin_wall;
  block(thin_wall, {-2, 0, -0.1f}, {2, 2.5f, 0.1f});
  NavBuildSettings zero_cells;
  zero_cells.cell_size = 0;
  const BadBuild cases[] = {
      {"empty", NavGeometry{}, {}, "no triangles"},
      {"index out of range", bad_index, {}, "out of range"},
      {"nothing to stand on", thin_wall, {}, "no walkable surface"},
      {"zero cell size", floor_slab(), zero_cells, "cell size"},
  };
  for (const BadBuild& c : cases) {
    std::string error;
    EXPECT_EQ(NavMesh::build(c.geometry, c.settings, error), nullptr) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

// What fills the doorway of a two-room scene built from colliders; only a
// solid static one should close it.
enum class Blocker { none, solid, trigger, moved_by_physics, inactive_object, collider_off };

struct SceneCase {
  const char* name;
  Blocker blocker;
  bool passable;
};
void PrintTo(const SceneCase& c, std::ostream* os) {
  *os << c.name;
}

class NavigationScene : public testing::TestWithParam<SceneCase> {};

TEST_P(NavigationScene, MeshComesFromStaticSolidColliders) {
  const SceneCase& c = GetParam();
  test::TestWorld w;
  Scene& s = w.scene();
  // A unit box scaled up, with its centre offset down, so the floor's top is
  // at y = 0 only if scale and centre are both taken into account.
  SceneObject& floor = s.create("Floor");
  floor.set_local_scale({12, 1, 6});
  floor.add<BoxCollider>().center = {0, -0.1f, 0};
  floor.get<BoxCollider>()->size = {1, 0.2f, 1};
  // The wall between the rooms: a parent turned a quarter about Y, so the
  // pieces' local X runs along the world's Z.
  SceneObject& wall = s.create("Wall");
  wall.set_local_rotation(Quat::axis_angle({0, 1, 0}, 90));
  for (float z : {-1.75f, 1.75f}) {
    SceneObject& piece = s.create("Piece", &wall);
    piece.set_local_position({-z, 1.25f, 0});
    piece.add<BoxCollider>().size = {2.5f, 2.5f, 0.2f};
  }
  if (c.blocker != Blocker::none) {
    SceneObject& plug = s.create("Plug", &wall);
    plug.set_local_position({0, 1.25f, 0});
    auto& box = plug.add<BoxCollider>();
    box.size = {1, 2.5f, 0.2f};
    if (c.blocker == Blocker::trigger) box.is_trigger = true;
    if (c.blocker == Blocker::moved_by_physics) plug.add<Rigidbody>().is_kinematic = true;
    if (c.blocker == Blocker::inactive_object) plug.set_active(false);
    if (c.blocker == Blocker::collider_off) box.set_enabled(false);
  }
  Navigation& nav = Navigation::of(s);
  EXPECT_EQ(&Navigation::of(s), &nav);
  w.wake();

  ASSERT_NE(nav.mesh(), nullptr);
  auto on_floor = nav.mesh()->nearest_point({-4, 1, -2});
  ASSERT_TRUE(on_floor);
  EXPECT_NEAR(on_floor->y, 0, 0.2f);
  std::vector<Vec3> corners;
  EXPECT_EQ(nav.mesh()->find_path({-4, 0, -2}, {4, 0, -2}, corners), c.passable);
  // The wall itself counts whatever fills the door: no path straight across.
  if (c.passable) {
    auto length = nav.mesh()->path_length({-4, 0, -2}, {4, 0, -2});
    ASSERT_TRUE(length);
    EXPECT_GT(*length, 8.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Blockers, NavigationScene,
    testing::Values(SceneCase{"OpenDoor", Blocker::none, true},
                    SceneCase{"SolidPlug", Blocker::solid, false},
                    SceneCase{"TriggerPlug", Blocker::trigger, true},
                    SceneCase{"PlugWithRigidbody", Blocker::moved_by_physics, true},
                    SceneCase{"PlugOnInactiveObject", Blocker::inactive_object, true},
                    SceneCase{"PlugSwitchedOff", Blocker::collider_off, true}),
    [](const testing::TestParamInfo<SceneCase>& scene_case) {
      return std::string(scene_case.param.name);
    });

TEST(NavigationOf, SceneWithoutStaticGeometryHasNoMesh) {
  test::TestWorld w;
  Scene& s = w.scene();
  SceneObject& crate = s.create("Crate");
  crate.add<BoxCollider>();
  crate.add<Rigidbody>();
  Navigation& nav = Navigation::of(s);
  w.wake();
  EXPECT_EQ(nav.mesh(), nullptr);
}

}  // namespace
}  // namespace ph

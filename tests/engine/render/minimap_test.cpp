#include "engine/render/minimap.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/visual/mesh_renderer.hpp"
#include "support/test_world.hpp"

namespace ph::render {
namespace {

BoxCollider& box(test::TestWorld& w, const std::string& name, Vec3 centre, Vec3 size) {
  SceneObject& o = w.scene().create(name);
  o.set_local_position(centre);
  auto& b = o.add<BoxCollider>();
  b.size = size;
  return b;
}

// East to west across the piece's footprint.
float width_of(const MapPiece& p) {
  float lo = p.corners[0].x, hi = lo;
  for (const Vec2& c : p.corners) {
    lo = std::min(lo, c.x);
    hi = std::max(hi, c.x);
  }
  return hi - lo;
}

// A slice of house: a floor and a wall on each storey, plus things the map
// leaves out.
TEST(MiniMap, EachFloorShowsItsOwnFloorsAndWalls) {
  test::TestWorld w;
  box(w, "ground floor", {0, -0.1f, 0}, {10, 0.2f, 10});
  box(w, "ground wall", {5, 1.5f, 0}, {0.2f, 3, 10});
  box(w, "upper floor", {0, 3.1f, 0}, {8, 0.2f, 8});
  box(w, "upper wall", {4, 4.7f, 0}, {0.4f, 3, 8});
  box(w, "counter", {2, 0.45f, 2}, {1, 0.9f, 1});
  box(w, "door", {5, 1.05f, 2}, {0.1f, 2.1f, 1}).layer = kMovableLayer;
  box(w, "trigger", {0, 1, 0}, {3, 3, 3}).is_trigger = true;
  BoxCollider& crate = box(w, "crate", {1, 1, 1}, {1, 2, 1});
  crate.object().add<Rigidbody>();
  auto& mr = w.scene().find_any("ground floor")->add<MeshRenderer>();
  mr.color = {0.8f, 0.5f, 0.2f, 0.5f};
  w.wake();

  MiniMap map;
  const auto& ground = map.pieces(w.scene(), 0);
  ASSERT_EQ(ground.size(), 2u);
  EXPECT_FLOAT_EQ(width_of(ground[0]), 10);  // the floor, in its own colour, opaque
  EXPECT_EQ(ground[0].color, (Color{0.8f, 0.5f, 0.2f, 1}));
  EXPECT_NEAR(width_of(ground[1]), 0.2f, 1e-5f);  // then the wall on top

  const auto& upper = map.pieces(w.scene(), 1);
  ASSERT_EQ(upper.size(), 2u);
  EXPECT_FLOAT_EQ(width_of(upper[0]), 8);
  EXPECT_NEAR(width_of(upper[1]), 0.4f, 1e-5f);
}

TEST(MiniMap, HeightsPickTheirFloor) {
  struct Case {
    float y;
    int floor;
  };
  for (Case c : {Case{0.05f, 0}, Case{-1, 0}, Case{2.9f, 0}, Case{3.25f, 1}, Case{7, 1}})
    EXPECT_EQ(MiniMap::floor_at(c.y), c.floor) << c.y;
}

}  // namespace
}  // namespace ph::render

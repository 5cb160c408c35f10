#include "engine/render/minimap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/frame_view.hpp"
#include "engine/render/sprites.hpp"
#include "engine/render/ui_batch.hpp"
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

// A ground floor from 0 to 3 m and an upper one from 3.2 m.
MapLayout storeys(std::vector<float> bases = {0.0f, 3.2f}) {
  MapLayout layout;
  layout.floor_bases = std::move(bases);
  layout.storey_height = 3;
  layout.span = 30;
  return layout;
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

  MiniMap map(storeys());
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
    std::vector<float> bases;
    float y;
    int floor;
  };
  const Case cases[] = {
      {{0, 3.2f}, 0.05f, 0},
      {{0, 3.2f}, -1, 0},
      {{0, 3.2f}, 2.9f, 0},
      {{0, 3.2f}, 3.25f, 1},
      {{0, 3.2f}, 7, 1},
      {{0}, 40, 0},
      {{}, 5, 0},  // no floors given is one floor at 0
      {{0, 3.2f, 6.4f}, 5, 1},
      {{0, 3.2f, 6.4f}, 6.35f, 2},
  };
  for (const Case& c : cases) {
    MiniMap map(storeys(c.bases));
    EXPECT_EQ(map.floor_at(c.y), c.floor) << c.y << " with " << c.bases.size() << " floors";
  }
}

// The map follows the tagged marker and places the named one by where it
// stands, dimmed on the other floor; a marker without a sprite or an object
// is left out.
TEST(MiniMap, MarkersSitWhereTheirObjectsAre) {
  test::TestWorld w;
  w.scene().create("walker").set_tag("Walker");
  w.scene().create("ghost").set_local_position({3, 5, 4});  // upper floor
  w.wake();

  Atlas atlas(512, 512);
  SpriteSheet sheet(atlas, {});
  MapMarker walker, ghost, unseen, missing;
  walker.tag = "Walker";
  walker.sprite = "arrow";
  walker.followed = true;
  walker.color = {0, 0, 1, 1};
  ghost.name = "ghost";
  ghost.sprite = "dot";
  ghost.color = {1, 0, 0, 1};
  ghost.other_floor_alpha = 0.5f;
  unseen.name = "ghost";
  unseen.sprite = "no such sprite";
  missing.name = "nobody";
  missing.sprite = "dot";
  const MapMarker markers[] = {ghost, walker, unseen, missing};

  FrameView view;
  view.build(w.scene(), 1);
  UiBatch batch(atlas);
  MiniMap map(storeys());
  map.draw(w.scene(), view, {100, 100, 300, 300}, markers, sheet, batch);  // 10 pixels a metre

  auto centre_of = [&](std::uint8_t red) {
    Vec2 sum{};
    int n = 0;
    std::uint8_t alpha = 0;
    for (const UiVertex& v : batch.vertices()) {
      if (v.color[0] != red) continue;
      sum = sum + Vec2{v.x, v.y};
      alpha = v.color[3];
      ++n;
    }
    return std::pair{n ? sum * (1.0f / static_cast<float>(n)) : Vec2{-1, -1}, alpha};
  };
  auto [at_ghost, ghost_alpha] = centre_of(255);
  EXPECT_NEAR(at_ghost.x, 250 + 30, 0.01f);
  EXPECT_NEAR(at_ghost.y, 250 - 40, 0.01f);
  EXPECT_EQ(ghost_alpha, 128);
  auto [at_walker, walker_alpha] = centre_of(0);
  EXPECT_NEAR(at_walker.x, 250, 0.01f);
  EXPECT_NEAR(at_walker.y, 250, 0.01f);
  EXPECT_EQ(walker_alpha, 255);
  // Two marks, one quad each.
  EXPECT_EQ(batch.vertices().size(), 12u);
}

}  // namespace
}  // namespace ph::render

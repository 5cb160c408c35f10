#include "engine/render/occlusion.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace ph::render {
namespace {

struct Box {
  Vec3 lo, hi;
};

// The eye at head height looking north (+Z) along a level view, as the
// player stands; 16:9 at 70 degrees, as the game's camera.
constexpr Vec3 kEye{0, 1.6f, 0};
constexpr float kNear = 0.05f;

Mat4 view() {
  return perspective(70, 16.0f / 9.0f, kNear, 200) * view_matrix(kEye, Quat::identity());
}

// All six faces of each box, as the static meshes keep them.
void add_boxes(OcclusionBuffer& buffer, const std::vector<Box>& boxes) {
  for (const Box& b : boxes) {
    Vec3 size = b.hi - b.lo;
    for (int a = 0; a < 3; ++a) {
      Vec3 u{}, v{}, n{};
      u[(a + 1) % 3] = size[(a + 1) % 3];
      v[(a + 2) % 3] = size[(a + 2) % 3];
      for (int side = 0; side < 2; ++side) {
        Vec3 corner = b.lo;
        if (side == 1) corner[a] = b.hi[a];
        n[a] = side == 1 ? 1.0f : -1.0f;
        buffer.add_face(corner, u, v, n);
      }
    }
  }
}

// A wall across the view 5 m ahead, 0.2 m thick, from x0 to x1.
Box wall(float x0, float x1) {
  return {{x0, -1, 5}, {x1, 4, 5.2f}};
}

TEST(OcclusionTest, HidesOnlyWhatLiesWhollyBehindSolidFaces) {
  const Box behind{{-0.25f, 1, 10}, {0.25f, 2, 10.5f}};  // a cupboard past the wall
  struct Case {
    const char* name;
    std::vector<Box> faces;
    Box tested;
    bool hidden;
  } cases[] = {
      {"behind a wall", {wall(-20, 20)}, behind, true},
      {"behind a wall built of two boxes that meet", {wall(-20, 0), wall(0, 20)}, behind, true},
      {"in front of the wall", {wall(-20, 20)}, {{-0.25f, 1, 3}, {0.25f, 2, 3.5f}}, false},
      {"through a doorway", {wall(-20, -0.5f), wall(0.5f, 20)}, behind, false},
      // Five centimetres at five metres: a few of the window's pixels.
      {"through a crack", {wall(-20, -0.025f), wall(0.025f, 20)}, behind, false},
      {"past the wall's end", {wall(-20, -0.3f)}, behind, false},
      // The eye inside a box sees out: its faces all turn away.
      {"eye inside a box", {{{-1, 0, -1}, {1, 3, 1}}}, behind, false},
      // Nearer than the near plane the GPU cuts a face away.
      {"wall nearer than the near plane", {{{-20, -1, 0.01f}, {20, 4, 0.04f}}}, behind, false},
      // A long box reaching the eye shows at the near plane itself.
      {"box reaching the eye", {wall(-20, 20)}, {{-0.1f, 1.5f, -1}, {0.1f, 1.7f, 30}}, false},
      // The floor above the corridor's ceiling, reaching behind the eye
      // and far ahead: seen nowhere but through the ceiling.
      {"storey above the ceiling",
       {{{-1.5f, 3.0f, -10}, {1.5f, 3.2f, 40}},
        {{-1.7f, -1, -10}, {-1.5f, 3.2f, 40}},
        {{1.5f, -1, -10}, {1.7f, 3.2f, 40}},
        {{-1.7f, -1, 40}, {1.7f, 3.2f, 40.2f}}},
       {{-1.5f, 3.25f, -10}, {1.5f, 6.4f, 40}},
       true},
  };
  // And the same with a stair hole in the ceiling, 10 m ahead.
  Case hole = cases[std::size(cases) - 1];
  hole.name = "storey above, through a stair hole";
  hole.faces[0] = {{-1.5f, 3.0f, -10}, {1.5f, 3.2f, 10}};
  hole.faces.push_back({{-1.5f, 3.0f, 12}, {1.5f, 3.2f, 40}});
  hole.hidden = false;
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back(hole);
  for (const Case& c : all) {
    OcclusionBuffer buffer;
    buffer.begin(view(), kEye, kNear);
    EXPECT_FALSE(buffer.hides(c.tested.lo, c.tested.hi)) << c.name << ": nothing added yet";
    add_boxes(buffer, c.faces);
    EXPECT_EQ(buffer.hides(c.tested.lo, c.tested.hi), c.hidden) << c.name;
  }
}

}  // namespace
}  // namespace ph::render

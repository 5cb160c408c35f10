#include "engine/render/shapes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ph::render {
namespace {

struct ShapeCase {
  std::string name;
  MeshData mesh;
};

class ShapeMeshes : public ::testing::TestWithParam<ShapeCase> {};

// Every triangle must face out of the shape (its winding agrees with its
// normals and points away from the middle), or culling eats the wrong side.
TEST_P(ShapeMeshes, TrianglesWindOutwardsInsideTheUnitBox) {
  const MeshData& m = GetParam().mesh;
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (const auto& v : m.vertices) {
    for (int a = 0; a < 3; ++a) EXPECT_LE(std::fabs(v.position[a]), 0.5f + 1e-5f);
    EXPECT_NEAR(length(v.normal), 1.0f, 1e-4f);
  }
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const auto& a = m.vertices[m.indices[i]];
    const auto& b = m.vertices[m.indices[i + 1]];
    const auto& c = m.vertices[m.indices[i + 2]];
    Vec3 face = cross(b.position - a.position, c.position - a.position);
    ASSERT_GT(length(face), 1e-9f) << "degenerate triangle " << i / 3;
    EXPECT_GT(dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3;
    Vec3 centre = (a.position + b.position + c.position) / 3;
    // The quad is flat: its two faces sit on the middle plane.
    if (GetParam().name != "quad") {
      EXPECT_GT(dot(face, centre), 0) << "triangle " << i / 3;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    All, ShapeMeshes,
    ::testing::Values(ShapeCase{"box", box_mesh()}, ShapeCase{"sphere", sphere_mesh()},
                      ShapeCase{"cylinder", cylinder_mesh()},
                      ShapeCase{"capsule", capsule_mesh(0.25f)}, ShapeCase{"quad", quad_mesh()},
                      ShapeCase{"rounded", rounded_mesh()},
                      ShapeCase{"flat_rounded", rounded_mesh({0.05f, 0.3f, 0.1f})}),
    [](const auto& shape) { return shape.param.name; });

TEST(ShapeMeshes, CapsuleEndsAreAsTallAsAsked) {
  for (float cap : {0.1f, 0.25f, 0.5f}) {
    MeshData m = capsule_mesh(cap);
    float lowest_side = 0.5f;
    // The straight side starts where the round end stops.
    for (const auto& v : m.vertices)
      if (std::fabs(v.normal.y) < 1e-4f) lowest_side = std::min(lowest_side, v.position.y);
    EXPECT_NEAR(lowest_side, -0.5f + cap, 1e-4f) << cap;
  }
}

// A rounded box still fills its box: its flat faces reach the sides, and
// the bevel takes off only what it was asked to.
TEST(ShapeMeshes, RoundedBoxFillsItsBoxWithTheBevelAsked) {
  MeshData m = rounded_mesh({0.1f, 0.2f, 0.05f});
  EXPECT_EQ(m.vertices.size(), 24u);
  EXPECT_EQ(m.indices.size(), (6 * 2 + 12 * 2 + 8) * 3u);
  for (const auto& v : m.vertices)
    for (int a = 0; a < 3; ++a) {
      const float bevel = Vec3{0.1f, 0.2f, 0.05f}[a];
      if (std::fabs(v.normal[a]) > 0.5f)
        EXPECT_NEAR(std::fabs(v.position[a]), 0.5f, 1e-6f);
      else
        EXPECT_NEAR(std::fabs(v.position[a]), 0.5f - bevel, 1e-6f);
    }
}

TEST(ShapeMeshes, UnknownNamesDrawAsBoxes) {
  EXPECT_EQ(shape_from_name("sphere"), Shape::sphere);
  EXPECT_EQ(shape_from_name("quad"), Shape::quad);
  EXPECT_EQ(shape_from_name("rounded"), Shape::rounded);
  EXPECT_EQ(shape_from_name("teapot"), Shape::box);
}

}  // namespace
}  // namespace ph::render

#include "engine/render/static_meshes.hpp"

#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/core/camera.hpp"
#include "engine/visual/mesh_renderer.hpp"
#include "support/test_world.hpp"

namespace ph::render {
namespace {

// Two rooms, each an object with boxes under it, as the house builds them.
class StaticMeshesTest : public ::testing::Test {
 protected:
  StaticMeshesTest() {
    SceneObject& eye = world.scene().create("eye");
    eye.set_tag("MainCamera");
    eye.add<Camera>();
    eye.set_local_position({0, 1, -5});
    SceneObject& house = world.scene().create("house");
    kitchen = &world.scene().create("Kitchen", &house);
    hall = &world.scene().create("Hall", &house);
  }

  MeshRenderer& box(const std::string& name, SceneObject* room, Vec3 at, Vec3 size) {
    SceneObject& o = world.scene().create(name, room);
    o.set_local_position(at);
    auto& mr = o.add<MeshRenderer>();
    mr.size = size;
    return mr;
  }

  // The faces of a mesh: every face of a box is cut into at least one quad.
  static std::size_t quads(const StaticMesh& m) { return m.indices.size() / 6; }

  test::TestWorld world;
  SceneObject* kitchen = nullptr;
  SceneObject* hall = nullptr;
  FrameView view;
  StaticMeshes statics{FrameView::sun()};
};

TEST_F(StaticMeshesTest, StillBoxesMergeByRoomAndBuriedFacesGo) {
  // Two small boxes pressed together: the faces where they meet are buried.
  box("a", kitchen, {0, 0, 0}, {1, 1, 1});
  box("b", kitchen, {1, 0, 0}, {1, 1, 1});
  box("c", hall, {5, 0, 0}, {1, 1, 1});
  box("ball", hall, {6, 0, 0}, {1, 1, 1}).shape = "sphere";
  box("glass", hall, {7, 0, 0}, {1, 1, 1}).color.a = 0.5f;
  box("swinging", hall, {8, 0, 0}, {1, 1, 1}).object().add<Animator>();
  world.wake();
  view.refresh(world.scene());
  statics.build(view);
  ASSERT_EQ(statics.meshes().size(), 2u);
  EXPECT_EQ(quads(statics.meshes()[0]), 10u);  // 12 faces less the two that touch
  EXPECT_EQ(quads(statics.meshes()[1]), 6u);
  // Only the still, solid boxes leave the instances.
  view.build(world.scene(), 16.0f / 9);
  EXPECT_EQ(view.instances().size(), 1u + 3u);  // the ground, ball, glass, swinging
}

// Furniture's rounded boxes and cylinders join their room's mesh too, laid
// into the world whole and facing out, so parts cost no draw call of their own.
TEST_F(StaticMeshesTest, StillRoundedBoxesAndCylindersMergeWithTheirRoom) {
  box("top", kitchen, {0, 0.75f, 0}, {1.2f, 0.05f, 0.8f});
  box("cushion", kitchen, {3, 0.5f, 0}, {0.6f, 0.15f, 0.6f}).shape = "rounded";
  MeshRenderer& leg = box("leg", kitchen, {0.5f, 0.35f, 0.3f}, {0.06f, 0.7f, 0.06f});
  leg.shape = "cylinder";
  leg.object().set_local_rotation(Quat::euler({0, 30, 0}));
  world.wake();
  view.refresh(world.scene());
  statics.build(view);
  ASSERT_EQ(statics.meshes().size(), 1u);
  const StaticMesh& m = statics.meshes()[0];
  EXPECT_EQ(m.members.size(), 3u);
  view.build(world.scene(), 16.0f / 9);
  EXPECT_EQ(view.instances().size(), 1u);  // the ground alone
  // Every triangle of the rounded and round parts faces out of its own part.
  const Vec3 centres[] = {{3, 0.5f, 0}, {0.5f, 0.35f, 0.3f}};
  const auto& g = m.groups[6];
  ASSERT_GT(g.count, 0u);
  for (std::uint32_t i = g.first; i < g.first + g.count; i += 3) {
    const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
               c = m.vertices[m.indices[i + 2]].position;
    const Vec3 mid = (a + b + c) / 3;
    const Vec3 centre =
        length(mid - centres[0]) < length(mid - centres[1]) ? centres[0] : centres[1];
    EXPECT_GT(dot(cross(b - a, c - a), mid - centre), 0) << "triangle " << (i - g.first) / 3;
    EXPECT_NEAR(length(m.vertices[m.indices[i]].normal), 1.0f, 1e-3f);
  }
}

TEST_F(StaticMeshesTest, ABoxThatMovesOrGoesLeavesItsMeshForGood) {
  box("a", kitchen, {0, 0, 0}, {1, 1, 1});
  MeshRenderer& b = box("b", kitchen, {3, 0, 0}, {1, 1, 1});
  MeshRenderer& c = box("c", kitchen, {6, 0, 0}, {1, 1, 1});
  world.wake();
  view.refresh(world.scene());
  statics.build(view);
  std::uint64_t version = statics.meshes()[0].version;
  view.refresh(world.scene());
  EXPECT_FALSE(statics.check(view));

  b.object().set_local_position({3, 1, 0});
  c.object().set_active(false);
  view.refresh(world.scene());
  EXPECT_TRUE(statics.check(view));
  EXPECT_GT(statics.meshes()[0].version, version);
  EXPECT_EQ(quads(statics.meshes()[0]), 6u);
  view.build(world.scene(), 16.0f / 9);
  EXPECT_EQ(view.instances().size(), 2u);  // the ground and the moved box

  // Back where it was, it stays an instance: it has shown it moves.
  b.object().set_local_position({3, 0, 0});
  view.refresh(world.scene());
  EXPECT_FALSE(statics.check(view));
  view.build(world.scene(), 16.0f / 9);
  EXPECT_EQ(view.instances().size(), 2u);
}

}  // namespace
}  // namespace ph::render

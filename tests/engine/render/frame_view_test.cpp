#include "engine/render/frame_view.hpp"

#include <gtest/gtest.h>

#include "engine/core/camera.hpp"
#include "engine/physics/collider.hpp"
#include "engine/visual/mesh_renderer.hpp"
#include "engine/visual/particle_system.hpp"
#include "support/test_world.hpp"

namespace ph::render {
namespace {

constexpr float kW = 1280, kH = 720;

// A camera at the origin looking along +Z, tagged as the player's eye.
class FrameViewTest : public ::testing::Test {
 protected:
  FrameViewTest() {
    SceneObject& eye = world.scene().create("eye");
    eye.set_tag("MainCamera");
    camera = &eye.add<Camera>();
  }

  MeshRenderer& shape(const std::string& name, Vec3 at, Color color = {0.5f, 0.5f, 0.5f, 1},
                      SceneObject* parent = nullptr) {
    SceneObject& o = world.scene().create(name, parent);
    o.set_local_position(at);
    auto& mr = o.add<MeshRenderer>();
    mr.color = color;
    return mr;
  }

  // The instances of the scene, without the ground the view always adds.
  std::size_t shapes() const { return view.instances().size() - 1; }

  test::TestWorld world;
  Camera* camera = nullptr;
  FrameView view;
};

TEST_F(FrameViewTest, OnlyTheRunsOfShapesInSightAreSent) {
  // Shapes in front, behind, far to the side, and a long bar whose middle
  // lies out of sight while it reaches across the view.
  struct Case {
    const char* name;
    Vec3 at, scale;
    bool shows;
  } cases[] = {
      {"ahead", {0, 0, 5}, {1, 1, 1}, true},         {"behind", {0, 0, -5}, {1, 1, 1}, false},
      {"ahead right", {2, 0, 6}, {1, 1, 1}, true},   {"far aside", {60, 0, 5}, {1, 1, 1}, false},
      {"bar", {-60, 0, 5}, {150, 0.2f, 0.2f}, true}, {"behind too", {3, 0, -8}, {1, 1, 1}, false},
  };
  for (const Case& c : cases) shape(c.name, c.at).object().set_local_scale(c.scale);
  world.wake();
  view.build(world.scene(), kW / kH);
  std::vector<Batch> shown;
  batches_in_view(
      view.view_projection(), view.instances(), view.opaque(),
      [](MeshKey) { return ShapeBounds{}; }, shown);
  std::vector<bool> sent(view.instances().size(), false);
  for (const Batch& b : shown)
    for (std::uint32_t i = b.first; i < b.first + b.count; ++i) sent[i] = true;
  for (const Case& c : cases) {
    bool found = false;
    for (std::size_t i = 0; i < view.instances().size(); ++i) {
      const float* r = view.instances()[i].rows;
      if (i == view.ground_index() || r[3] != c.at.x || r[11] != c.at.z) continue;
      found = true;
      EXPECT_EQ(sent[i], c.shows) << c.name;
    }
    EXPECT_TRUE(found) << c.name;
  }
  // Runs keep the batches' order and never cross one.
  for (std::size_t k = 1; k < shown.size(); ++k)
    EXPECT_GE(shown[k].first, shown[k - 1].first + shown[k - 1].count);
}

TEST_F(FrameViewTest, RightIsRightAndUpIsUpOnTheScreen) {
  world.wake();
  view.build(world.scene(), kW / kH);
  auto ahead = view.to_window({0, 0, 5}, kW, kH);
  auto right = view.to_window({1, 0, 5}, kW, kH);
  auto up = view.to_window({0, 1, 5}, kW, kH);
  ASSERT_TRUE(ahead && right && up);
  EXPECT_NEAR(ahead->x, kW / 2, 0.01f);
  EXPECT_NEAR(ahead->y, kH / 2, 0.01f);
  EXPECT_GT(right->x, kW / 2);
  EXPECT_LT(up->y, kH / 2);  // window y grows downwards
  EXPECT_FALSE(view.to_window({0, 0, -5}, kW, kH));

  // Turned to face +X, what was on the right is now ahead.
  camera->object().set_rotation(Quat::euler({0, 90, 0}));
  view.build(world.scene(), kW / kH);
  auto turned = view.to_window({5, 0, 0}, kW, kH);
  ASSERT_TRUE(turned);
  EXPECT_NEAR(turned->x, kW / 2, 0.01f);
}

TEST_F(FrameViewTest, HiddenThingsStayOutAndSeeThroughOnesComeLastFarFirst) {
  shape("solid", {0, 0, 4});
  shape("near glass", {0, 0, 3}, {1, 1, 1, 0.5f});
  shape("far glass", {0, 0, 9}, {1, 1, 1, 0.5f});
  shape("invisible", {0, 0, 5}, {1, 1, 1, 0});
  shape("switched off", {0, 0, 5}).set_enabled(false);
  shape("inactive", {0, 0, 5}).object().set_active(false);
  world.wake();
  view.build(world.scene(), kW / kH);
  EXPECT_EQ(shapes(), 3u);
  ASSERT_EQ(view.transparent().size(), 1u);
  const Batch& glass = view.transparent()[0];
  ASSERT_EQ(glass.count, 2u);
  const Instance& first = view.instances()[glass.first];
  EXPECT_FLOAT_EQ(first.rows[11], 9);  // the far pane, z of its origin
  EXPECT_EQ(first.color[3], 128);
}

TEST_F(FrameViewTest, InstancesCarryTheWorldTransformTimesSizeAndOffset) {
  SceneObject& parent = world.scene().create("parent");
  parent.set_local_position({10, 0, 0});
  parent.set_local_scale({2, 2, 2});
  MeshRenderer& mr = shape("child", {1, 0, 0}, {1, 0, 0, 1}, &parent);
  mr.size = {0.5f, 1, 1};
  mr.offset = {0, 1, 0};
  world.wake();
  view.build(world.scene(), kW / kH);
  ASSERT_EQ(shapes(), 1u);
  // The ground sorts by depth too; find the red one.
  const Instance* red = nullptr;
  for (const Instance& in : view.instances())
    if (in.color[0] == 255 && in.color[1] == 0) red = &in;
  ASSERT_TRUE(red);
  EXPECT_FLOAT_EQ(red->rows[0], 1);   // x axis: 0.5 size times scale 2
  EXPECT_FLOAT_EQ(red->rows[3], 12);  // origin x: 10 + 2 * 1
  EXPECT_FLOAT_EQ(red->rows[7], 2);   // origin y: offset 1 times scale 2
}

TEST_F(FrameViewTest, TheAimedLabelIsTheHitObjectsOrItsParents) {
  MeshRenderer& body = shape("trap", {0, 0, 2});
  body.label = "Mouse trap";
  SceneObject& spring = world.scene().create("spring", &body.object());
  spring.add<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
  world.wake();
  view.build(world.scene(), kW / kH);
  EXPECT_EQ(view.label(), "Mouse trap");
  EXPECT_NEAR(view.label_anchor().y, 0.62f, 1e-4f);  // over the top, a little up

  // Beyond the probe's reach, nothing is named.
  body.object().set_local_position({0, 0, FrameView::kAimReach + 1});
  world.frames(2);
  view.build(world.scene(), kW / kH);
  EXPECT_EQ(view.label(), "");
}

TEST_F(FrameViewTest, NoLabelWhileAnotherCameraDraws) {
  MeshRenderer& box = shape("box", {0, 0, 2});
  box.label = "Box";
  box.object().add<BoxCollider>();
  SceneObject& cut = world.scene().create("cutscene");
  cut.add<Camera>().priority = 10;
  world.wake();
  view.build(world.scene(), kW / kH);
  EXPECT_EQ(view.camera(), cut.get<Camera>());
  EXPECT_EQ(view.label(), "");
}

TEST_F(FrameViewTest, PlayingParticlesShowAsPuffsThatGoWhenTheyEnd) {
  SceneObject& fx = world.scene().create("fx");
  fx.set_local_position({0, 0, 5});
  auto& ps = fx.add<ParticleSystem>();
  ps.duration = 1;
  world.wake();
  world.frames(10);
  view.build(world.scene(), kW / kH);
  EXPECT_GT(shapes(), 0u);
  EXPECT_LE(shapes(), static_cast<std::size_t>(FrameView::kPuffsPerSystem));
  EXPECT_EQ(view.opaque().size(), 1u);  // only the ground: puffs fade, so they blend
  world.run(1.1);
  view.build(world.scene(), kW / kH);
  EXPECT_EQ(shapes(), 0u);
}

TEST(FrameViewCapsules, MeshKeysKeepShapeAndEndHeight) {
  MeshKey k = mesh_key(Shape::capsule, 10);
  EXPECT_EQ(mesh_shape(k), Shape::capsule);
  EXPECT_FLOAT_EQ(capsule_cap(k), 0.25f);
  EXPECT_EQ(mesh_key(Shape::box, 10), mesh_key(Shape::box));
}

TEST_F(FrameViewTest, WhatIsHeldComesLastAndOnlyThroughItsOwnEyes) {
  shape("wall", {0, 0, 0.3f});
  MeshRenderer& held = shape("held", {0.2f, -0.2f, 0.4f}, {0.5f, 0.5f, 0.5f, 1}, &camera->object());
  held.in_hand = true;
  SceneObject& other_eye = world.scene().create("other eye");
  other_eye.set_local_position({0, 0, -3});
  Camera& other = other_eye.add<Camera>();
  other.set_enabled(false);
  world.wake();
  view.build(world.scene(), kW / kH);
  ASSERT_EQ(view.in_hand().size(), 1u);
  EXPECT_EQ(view.in_hand()[0].count, 1u);
  std::size_t in_world = 0;
  for (const Batch& b : view.opaque()) in_world += b.count;
  EXPECT_EQ(in_world, 2u);  // the wall and the ground

  // Seen through another camera the hand and its tool are not there.
  other.set_enabled(true);
  other.priority = 5;
  view.build(world.scene(), kW / kH);
  EXPECT_TRUE(view.in_hand().empty());
  EXPECT_EQ(shapes(), 1u);
}

}  // namespace
}  // namespace ph::render

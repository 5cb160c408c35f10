/*
 * Walks a capsule-shaped player into a box riser of a given height and checks where he ends up.
 * Each case builds its own world, lets the player settle, then holds the forward input for two
 * seconds.
 */
#include <gtest/gtest.h>

#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/first_person_controller.hpp"
#include "support/test_world.hpp"

namespace ph {
namespace {

// A player walking at a riser: a low one he climbs, a high one stops him.
struct StepCase {
  float height;
  bool climbs;
};

class StepUp : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepUp, LowStepsAreClimbedHighOnesStop) {
  test::TestWorld w;
  SceneObject& floor = w.scene().create("floor");
  // The floor is 1 thick, so its centre at -0.5 puts the top at y = 0.
  floor.set_local_position({0, -0.5f, 0});
  floor.add<BoxCollider>().size = {20, 1, 20};
  SceneObject& riser = w.scene().create("riser");
  // Half the height as centre rests the riser on the floor: a height of 0.3 is centred at 0.15 and
  // tops out at 0.3.
  riser.set_local_position({0, GetParam().height / 2, 8});  // from z = 2 on, long enough to stay on
  riser.add<BoxCollider>().size = {4, GetParam().height, 12};
  SceneObject& player = w.scene().create("player");
  player.set_local_position({0, 0.02f, 0});
  auto& capsule = player.add<CapsuleCollider>();
  capsule.radius = 0.35f;
  capsule.height = 1.8f;
  // This centre puts the capsule's foot at the player's origin, so his y can be compared directly
  // with the riser's height.
  capsule.center = {0, 0.9f, 0};
  auto& body = player.add<Rigidbody>();
  body.mass = 70;
  body.freeze_rotation = true;
  body.friction = 0;
  SceneObject& head = w.scene().create("head", &player);
  head.set_local_position({0, 1.6f, 0});
  player.add<FirstPersonController>().camera = &head;
  w.wake();
  w.frames(5);
  w.engine.input().set_move({0, 1});
  w.run(2);
  if (GetParam().climbs) {
    EXPECT_NEAR(player.position().y, GetParam().height, 0.08f);
    EXPECT_GT(player.position().z, 2.5f);
  } else {
    EXPECT_LT(player.position().y, 0.1f);
    EXPECT_LT(player.position().z, 2.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, StepUp,
                         ::testing::Values(StepCase{0.15f, true}, StepCase{0.3f, true},
                                           StepCase{0.6f, false}));

}  // namespace
}  // namespace ph

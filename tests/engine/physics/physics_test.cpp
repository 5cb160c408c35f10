/*
 * Runs small worlds through fixed 0.02 s steps and checks what the physics layer on top of Bullet
 * reports: resting places, ray hits, trigger and collision calls, and body state. A test builds
 * its objects, calls wake, steps frames, and then reads positions, recorder logs or ray hits.
 * Expected distances follow from collider sizes, which are full edge lengths, so a unit box at z =
 * 5 has its front face at 4.5. Tests that loop over cases with changes to the scene build a fresh
 * world per pass, so nothing carries over. The last tests turn to scene unloading, camera rays and
 * view limits, and loading components from a scene file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/camera.hpp"
#include "engine/core/script.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/visibility.hpp"
#include "engine/scene_files/scene_loader.hpp"
#include "engine/store/settings_store.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"

namespace ph {
namespace {

constexpr float kEps = 1e-3f;

// Keeps every contact call it gets, with the collider on the other side.
class Recorder : public Script {
  PH_COMPONENT(Recorder)
 public:
  std::vector<Collider*> triggers;
  std::vector<Collider*> collisions;
  void on_trigger_enter(Collider& other) override { triggers.push_back(&other); }
  void on_collision_enter(Collider& other) override { collisions.push_back(&other); }
};

// Runs a change once, from tick, as the game's scripts and animations would.
class Changer : public Script {
  PH_COMPONENT(Changer)
 public:
  // Has to be set before the first tick that should run it; an empty function is skipped.
  std::function<void()> change;
  void tick() override {
    if (change) change();
    // Cleared after the call, so later frames leave the object alone.
    change = nullptr;
  }
};

// Switches the other side off as soon as it hears of it.
class SwitchOff : public Script {
  PH_COMPONENT(SwitchOff)
 public:
  // Borrowed from the test, which must set it before the first contact: the callback increments
  // through it without a null check. Two components may share one counter.
  int* calls = nullptr;
  void on_trigger_enter(Collider& other) override {
    ++*calls;
    other.set_enabled(false);
  }
};

// Asks for a scene change from inside a contact callback, while the touching bodies are still in
// use by the step.
class LoadOnImpact : public Script {
  PH_COMPONENT(LoadOnImpact)
 public:
  void on_collision_enter(Collider&) override { load_scene("next"); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // The scene holds the object; callers keep plain references that are good only as long as the
  // scene is.
  SceneObject& make(const char* name, Vec3 at) {
    SceneObject& o = world.scene().create(name);
    o.set_position(at);
    return o;
  }
  // The size is set after the component is added. Tests call this before wake, so the collider
  // first enters the world with its final size.
  BoxCollider& box(const char* name, Vec3 at, Vec3 size = {1, 1, 1}) {
    auto& c = make(name, at).add<BoxCollider>();
    c.size = size;
    return c;
  }
  // A ball with a rigid body.
  Rigidbody& ball(const char* name, Vec3 at, float radius = 0.5f) {
    SceneObject& o = make(name, at);
    o.add<SphereCollider>().radius = radius;
    return o.add<Rigidbody>();
  }
  PhysicsWorld& physics() { return PhysicsWorld::of(world.scene()); }
  // One fixed step per frame.
  void steps(int n) { world.frames(n, Time::kFixedDelta); }
  // The direction is a unit vector along z, so a hit's distance is simply the z of the face minus
  // the z of the start.
  std::optional<RaycastHit> ray_z(Vec3 from, float max = 100,
                                  std::uint32_t mask = kDefaultRayLayers) {
    return physics().raycast({from, {0, 0, 1}}, max, mask);
  }

  test::TestWorld world;
};

// 150 steps are 3 s, far longer than the 2 m fall takes, which leaves time for the ball to stop
// moving before its speed is checked.
TEST_F(PhysicsTest, BallDroppedOnAFloorLandsAndRests) {
  box("floor", {0, 0, 0}, {10, 1, 10});
  Rigidbody& b = ball("ball", {0, 3, 0});
  world.wake();
  steps(150);
  Vec3 p = b.object().position();
  EXPECT_NEAR(p.y, 1.0f, 0.02f);  // floor top at 0.5, radius 0.5
  EXPECT_NEAR(p.x, 0.0f, kEps);
  EXPECT_NEAR(p.z, 0.0f, kEps);
  EXPECT_LT(length(b.velocity()), 0.01f);
}

TEST_F(PhysicsTest, RayReturnsTheClosestHitWithinTheDistance) {
  BoxCollider& near = box("near", {0, 0, 5});
  BoxCollider& far = box("far", {0, 0, 10});
  world.wake();
  auto hit = ray_z({0, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &near);
  EXPECT_NEAR(hit->distance, 4.5f, kEps);
  EXPECT_NEAR(hit->point.z, 4.5f, kEps);
  EXPECT_NEAR(hit->normal.z, -1.0f, kEps);
  // The limit is tried on both sides of the face at 4.5. The ray at x = 3 passes both boxes, which
  // reach only to x = 0.5.
  EXPECT_FALSE(ray_z({0, 0, 0}, 4.4f));
  EXPECT_TRUE(ray_z({0, 0, 0}, 4.6f));
  EXPECT_FALSE(ray_z({3, 0, 0}));
  // A ray that starts inside a collider passes out of it (a player's own capsule).
  auto from_inside = ray_z({0, 0, 5});
  ASSERT_TRUE(from_inside);
  EXPECT_EQ(from_inside->collider, &far);
}

// One way to alter the near box, and whether a ray with this mask should then stop at it.
// GoogleTest builds the test name from the name field, so it must be unique and hold only letters,
// digits and underscores.
struct RayCase {
  std::string name;
  std::function<void(BoxCollider&)> change;
  std::uint32_t mask;
  bool hits_near;
};

class RayFilterTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

// The far box is never altered, so a ray that passes the near one still hits something, and a miss
// always means a failure. The change comes after a step, when the colliders are already in the
// world, and no step follows it: the ray itself must respect the new state.
TEST_P(RayFilterTest, DecidesWhetherTheNearBoxBlocksTheRay) {
  BoxCollider& near = box("near", {0, 0, 5});
  BoxCollider& far = box("far", {0, 0, 10});
  world.wake();
  steps(1);
  GetParam().change(near);
  auto hit = ray_z({0, 0, 0}, 100, GetParam().mask);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, GetParam().hits_near ? &near : &far);
}

// A mask has one bit per layer. ~(1u << 8) clears the bit of layer 8, so a box put on that layer
// is passed through, while ~0u has each bit set and so reaches even the layer that the default
// mask leaves out.
INSTANTIATE_TEST_SUITE_P(
    Physics, RayFilterTest,
    ::testing::Values(
        RayCase{"IgnoreRaysLayer", [](BoxCollider& c) { c.layer = kIgnoreRaysLayer; },
                kDefaultRayLayers, false},
        RayCase{"IgnoreRaysLayerAskedFor", [](BoxCollider& c) { c.layer = kIgnoreRaysLayer; }, ~0u,
                true},
        RayCase{"OtherLayerLeftOut", [](BoxCollider& c) { c.layer = 8; }, ~(1u << 8), false},
        RayCase{"Disabled", [](BoxCollider& c) { c.set_enabled(false); }, kDefaultRayLayers, false},
        RayCase{"ObjectInactive", [](BoxCollider& c) { c.object().set_active(false); },
                kDefaultRayLayers, false},
        RayCase{"SwitchedOffAndOn",
                [](BoxCollider& c) {
                  // Both switches happen with no step between them or after them, so the box must
                  // be hit again at once.
                  c.set_enabled(false);
                  c.set_enabled(true);
                },
                kDefaultRayLayers, true},
        RayCase{"Trigger", [](BoxCollider& c) { c.is_trigger = true; }, kDefaultRayLayers, true}),
    [](const auto& param_info) { return param_info.param.name; });

// Along the ray lie the ball's front at 2.5, the trigger's at 4.5 and the wall's at 7.5. The plain
// ray stops at the ball; the static one must pass both the ball, since a kinematic body is still a
// body, and the trigger.
TEST_F(PhysicsTest, StaticRaySeesOnlyCollidersWithoutABody) {
  Rigidbody& body = ball("body", {0, 0, 3});
  body.is_kinematic = true;
  box("trigger", {0, 0, 5}).is_trigger = true;
  BoxCollider& wall = box("wall", {0, 0, 8});
  world.wake();
  steps(1);
  auto all = ray_z({0, 0, 0});
  ASSERT_TRUE(all);
  EXPECT_EQ(&all->collider->object(), &body.object());
  auto fixed = physics().raycast_static({{0, 0, 0}, {0, 0, 1}}, 100);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->collider, &wall);
  EXPECT_NEAR(fixed->distance, 7.5f, kEps);
  // A reach of 7 ends before the wall at 7.5, so the two nearer colliders, though within reach,
  // must not be reported.
  EXPECT_FALSE(physics().raycast_static({{0, 0, 0}, {0, 0, 1}}, 7));
}

// What the mixer muffles: a wall between ear and sound, not a body in the
// way, not the thing the sound is on, not the floor a step sounds on.
TEST_F(PhysicsTest, AWallStandsBetweenAnEarAndASoundBehindIt) {
  // The floor's top is at y = 0. The wall covers x from -3 to 3, y from 0 to 3 and z from 5.9 to
  // 6.1.
  box("floor", {0, -0.5f, 5}, {20, 1, 20});
  box("wall", {0, 1.5f, 6}, {6, 3, 0.2f});
  box("cupboard", {4, 1, 3}, {1, 2, 1});
  // Stands on the line from the ear to the last sound: halfway along, that line is at (-3, 1.35,
  // 3), only 0.25 below the ball's centre.
  ball("passer-by", {-3, 1.6f, 3}).is_kinematic = true;
  world.wake();
  steps(1);
  const Vec3 ear{0, 1.6f, 0};
  struct Case {
    const char* what;
    Vec3 sound;
    bool walled;
  };
  // The line to the first sound crosses z = 6 at y = 0.64, inside the wall. The line to {8, 1, 10}
  // crosses there at x = 4.8, beyond the wall's end at 3. The cupboard's front is at z = 2.5, so
  // its sound sits 0.05 before it. The sounds at y = 0 lie right on the floor's top, which must
  // not count as a wall.
  for (const Case& c : {Case{"behind the wall", {0, 0, 10}, true},
                        Case{"on this side, on the floor", {0, 0, 4}, false},
                        Case{"past the wall's end", {8, 1, 10}, false},
                        Case{"on the cupboard's front", {4, 1, 2.45f}, false},
                        Case{"behind a body", {-6, 1.1f, 6}, false}})
    EXPECT_EQ(walls_between(world.scene(), ear, c.sound), c.walled) << c.what;
}

TEST_F(PhysicsTest, ColliderMovedOrResizedIsHitAtItsNewPlaceAfterAStep) {
  struct Case {
    const char* name;
    std::function<void(BoxCollider&)> change;
    Vec3 ray_from;
    float distance;
  };
  // Stretching the unit box to a depth of 4, by scale or by size, moves its front from 4.5 to 5 -
  // 2 = 3. Shifting its centre by -1 moves the front to 3.5.
  const std::vector<Case> cases = {
      {"moved",
       [](BoxCollider& c) {
         c.object().set_position({10, 0, 5});
       },
       {10, 0, 0},
       4.5f},
      {"scaled",
       [](BoxCollider& c) {
         c.object().set_local_scale({1, 1, 4});
       },
       {0, 0, 0},
       3},
      {"resized",
       [](BoxCollider& c) {
         c.size = {1, 1, 4};
       },
       {0, 0, 0},
       3},
      {"off centre",
       [](BoxCollider& c) {
         c.center = {0, 0, -1};
       },
       {0, 0, 0},
       3.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld w;
    SceneObject& o = w.scene().create("crate");
    o.set_position({0, 0, 5});
    auto& collider = o.add<BoxCollider>();
    // The change runs from tick, inside the frame, and not between frames. The lambda holds
    // references to the case and the collider, and both outlive the frames run below.
    o.add<Changer>().change = [&] { c.change(collider); };
    w.wake();
    w.frames(2, Time::kFixedDelta);  // the change, then a step
    auto hit = PhysicsWorld::of(w.scene()).raycast({c.ray_from, {0, 0, 1}}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &collider);
    EXPECT_NEAR(hit->distance, c.distance, kEps);
  }
}

// A collider whose own object stays put still follows what its ancestors
// do; the same ray asked before and after the step answers from the new place.
TEST_F(PhysicsTest, ColliderFollowsItsAncestorsAndARayAskedAgainSeesIt) {
  struct Case {
    const char* name;
    std::function<void(SceneObject& room, SceneObject& shelf, SceneObject& crate)> change;
    Vec3 ray_from;
    float distance;
  };
  // In each case the collider's own fields stay as they are. Doubling the shelf's z scale puts the
  // crate's centre at 10 and makes it 2 deep, so its front is at 10 - 1 = 9.
  const std::vector<Case> cases = {
      {"room moved",
       [](SceneObject& room, SceneObject&, SceneObject&) {
         room.set_position({10, 0, 0});
       },
       {10, 0, 0},
       4.5f},
      {"shelf stretched",
       [](SceneObject&, SceneObject& shelf, SceneObject&) {
         shelf.set_local_scale({1, 1, 2});
       },
       {0, 0, 0},
       9},
      {"crate put elsewhere",
       [](SceneObject& room, SceneObject&, SceneObject& crate) {
         SceneObject& cart = room.scene().create("cart");
         cart.set_position({10, 0, 0});
         // With false the crate keeps its local position of (0, 0, 5) under the new parent, which
         // takes it to (10, 0, 5) in the world.
         crate.set_parent(&cart, false);
       },
       {10, 0, 0},
       4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld w;
    SceneObject& room = w.scene().create("room");
    SceneObject& shelf = w.scene().create("shelf", &room);
    SceneObject& crate = w.scene().create("crate", &shelf);
    crate.set_local_position({0, 0, 5});
    auto& collider = crate.add<BoxCollider>();
    w.wake();
    w.frames(1, Time::kFixedDelta);
    PhysicsWorld& physics = PhysicsWorld::of(w.scene());
    const Ray ray{c.ray_from, {0, 0, 1}};
    // Asked before the change, so that an answer remembered from here would show up as a wrong one
    // below. The rays at x = 10 find nothing yet; the one at x = 0 hits at 4.5.
    const auto before = physics.raycast(ray, 100);
    c.change(room, shelf, crate);
    w.frames(1, Time::kFixedDelta);
    auto hit = physics.raycast(ray, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &collider);
    EXPECT_NEAR(hit->distance, c.distance, kEps);
    // Guards the case table: the first ray must have missed or given another distance, or else the
    // second would prove nothing.
    EXPECT_TRUE(!before || before->distance != hit->distance);
  }
}

// The boxes cover x from -2.5 to -1.5 and from 1.5 to 2.5. The ray at x = 0 goes through the gap,
// which shows that the shared body is not treated as one wide box.
TEST_F(PhysicsTest, CollidersOfOneRigidBodyAreOneBodyButHitOneByOne) {
  SceneObject& o = make("dumbbell", {0, 0, 5});
  auto& left = o.add<BoxCollider>();
  left.center = {-2, 0, 0};
  auto& right = o.add<BoxCollider>();
  right.center = {2, 0, 0};
  o.add<Rigidbody>().is_kinematic = true;
  world.wake();
  steps(1);
  EXPECT_NE(left.bullet_object(), nullptr);
  EXPECT_EQ(left.bullet_object(), right.bullet_object());
  auto l = ray_z({-2, 0, 0});
  auto r = ray_z({2, 0, 0});
  ASSERT_TRUE(l && r);
  EXPECT_EQ(l->collider, &left);
  EXPECT_EQ(r->collider, &right);
  EXPECT_FALSE(ray_z({0, 0, 0}));
}

// A still trigger zone reaching from -1 to 1 on each axis, and a small ball that tests place by
// hand, with a recorder on both objects.
class PhysicsTriggerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    zone = &box("zone", {0, 0, 0}, {2, 2, 2});
    zone->is_trigger = true;
    zone_log = &zone->object().add<Recorder>();
    visitor = &ball("visitor", {5, 0, 0}, 0.25f);
    // Without this the ball would fall away from where go puts it.
    visitor->use_gravity = false;
    visitor_log = &visitor->object().add<Recorder>();
    world.wake();
    // Enters the ball into the world while it is outside the zone, so the logs start out empty.
    steps(2);
  }
  // Jumps straight to the place without sweeping through what lies between, then steps twice so
  // that the overlap can be found and reported.
  void go(Vec3 at) {
    visitor->object().set_position(at);
    steps(2);
  }
  Collider& visitor_collider() { return *visitor->object().get<Collider>(); }

  // These point at components held by the scene and are filled in by SetUp for each test.
  BoxCollider* zone = nullptr;
  Rigidbody* visitor = nullptr;
  Recorder* zone_log = nullptr;
  Recorder* visitor_log = nullptr;
};

TEST_F(PhysicsTriggerTest, EnterFiresOncePerEntryOnBothObjects) {
  EXPECT_TRUE(zone_log->triggers.empty());
  go({0, 0, 0});
  ASSERT_EQ(zone_log->triggers.size(), 1u);
  ASSERT_EQ(visitor_log->triggers.size(), 1u);
  EXPECT_EQ(zone_log->triggers[0], &visitor_collider());
  EXPECT_EQ(visitor_log->triggers[0], zone);
  steps(20);  // staying inside
  EXPECT_EQ(zone_log->triggers.size(), 1u);
  // Leaving re-arms the event, so coming back counts as a second entry. At x = 0.5 the ball is
  // still well inside the zone.
  go({5, 0, 0});
  go({0.5f, 0, 0});
  EXPECT_EQ(zone_log->triggers.size(), 2u);
  EXPECT_EQ(visitor_log->triggers.size(), 2u);
  EXPECT_TRUE(zone_log->collisions.empty());
  EXPECT_TRUE(visitor_log->collisions.empty());
  // No contact response: the visitor was not pushed out.
  EXPECT_NEAR(visitor->object().position().x, 0.5f, kEps);
}

// Entry depends on the pair beginning to overlap while both are enabled, not on movement: the ball
// lies still when the zone comes back on, and the event must still fire once.
TEST_F(PhysicsTriggerTest, DisabledTriggerDoesNothingUntilSwitchedBackOn) {
  zone->set_enabled(false);
  go({0, 0, 0});
  steps(5);
  EXPECT_TRUE(zone_log->triggers.empty());
  EXPECT_TRUE(visitor_log->triggers.empty());
  zone->set_enabled(true);  // on again with the visitor already inside
  steps(2);
  EXPECT_EQ(zone_log->triggers.size(), 1u);
  EXPECT_EQ(visitor_log->triggers.size(), 1u);
}

TEST_F(PhysicsTriggerTest, CallbackThatSwitchesTheOtherSideOffStopsTheRestOfTheEvent) {
  // Whichever side hears first switches the other off; the other never hears.
  int calls = 0;
  zone->object().add<SwitchOff>().calls = &calls;
  visitor->object().add<SwitchOff>().calls = &calls;
  go({0, 0, 0});
  EXPECT_EQ(calls, 1);
  // Which side is told first is left open, so the two logs are added up: one recorder hears of the
  // entry and the other does not.
  EXPECT_EQ(zone_log->triggers.size() + visitor_log->triggers.size(), 1u);
}

// The zone reaches from -2 to 2 in x and z and from -1 to 3 in y, so it overlaps the floor, the
// wall, the shelf and the second trigger. Only the ball has a body, and at z = -1 it falls clear
// of the shelf and the second trigger.
TEST_F(PhysicsTest, TriggerNeverPairsWithStaticGeometry) {
  BoxCollider& zone = box("zone", {0, 1, 0}, {4, 4, 4});
  zone.is_trigger = true;
  auto& log = zone.object().add<Recorder>();
  box("floor", {0, 0, 0}, {10, 1, 10});
  box("wall", {1.5f, 1.5f, 0}, {0.2f, 3, 4});
  box("shelf", {-1, 1, 1}, {1, 0.2f, 1});
  BoxCollider& static_trigger = box("other zone", {0, 1, 0}, {1, 1, 1});
  static_trigger.is_trigger = true;
  ball("ball", {0, 2.5f, -1}, 0.25f);
  world.wake();
  steps(60);
  // Checks the pairs themselves and not just the calls, so overlaps that were tracked and then
  // silently dropped would fail here.
  EXPECT_EQ(physics().trigger_static_pairs(), 0u);
  EXPECT_EQ(log.triggers.size(), 1u);  // it does meet the ball
}

TEST_F(PhysicsTest, CollisionBetweenDynamicAndKinematicBodiesFiresOnBothAndTheLiftCarries) {
  SceneObject& lift = make("lift", {0, 0, 0});
  auto& deck = lift.add<BoxCollider>();
  deck.size = {4, 0.5f, 4};
  lift.add<Rigidbody>().is_kinematic = true;
  auto& lift_log = lift.add<Recorder>();
  SceneObject& crate = make("crate", {0, 2, 0});
  auto& crate_box = crate.add<BoxCollider>();
  crate.add<Rigidbody>();
  auto& crate_log = crate.add<Recorder>();
  world.wake();
  steps(150);  // long enough for the crate to settle on the deck
  EXPECT_NEAR(crate.position().y, 0.75f, 0.02f);
  ASSERT_EQ(lift_log.collisions.size(), 1u);
  ASSERT_EQ(crate_log.collisions.size(), 1u);
  EXPECT_EQ(lift_log.collisions[0], &crate_box);
  EXPECT_EQ(crate_log.collisions[0], &deck);
  for (int i = 0; i < 50; ++i) {
    // Raised a little before each step. One jump of 0.5 would push the deck into the crate instead
    // of carrying it.
    lift.set_position(lift.position() + Vec3{0, 0.01f, 0});
    steps(1);
  }
  EXPECT_NEAR(crate.position().y, 1.25f, 0.02f);
  EXPECT_EQ(crate_log.collisions.size(), 1u);  // carried, never left the deck
  EXPECT_TRUE(crate_log.triggers.empty());
}

TEST_F(PhysicsTest, RigidBodyStateSetBeforeOrAfterTheBodyExistsIsKept) {
  struct Case {
    const char* name;
    std::function<void(Rigidbody&)> apply;
  };
  // Each gives a 2 kg ball 3 m/s along X.
  const std::vector<Case> cases = {
      {"velocity",
       [](Rigidbody& b) {
         // Sets the speed directly, so the mass plays no part.
         b.set_velocity({3, 0, 0});
       }},
      {"impulse",
       [](Rigidbody& b) {
         // An impulse changes speed by itself over the mass: 6 / 2 = 3.
         b.add_impulse({6, 0, 0});
       }},
      {"force for one step",
       [](Rigidbody& b) {
         // A force acts over the step: 300 * 0.02 / 2 = 3. It must be spent after one step, or the
         // speed would go on rising by 3 each time.
         b.add_force({300, 0, 0});
       }},
  };
  for (const Case& c : cases) {
    for (bool before_wake : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (before_wake ? " before wake" : " after wake"));
      test::TestWorld w;
      SceneObject& o = w.scene().create("ball");
      o.add<SphereCollider>();
      auto& b = o.add<Rigidbody>();
      b.mass = 2;
      b.use_gravity = false;
      // No body exists in Bullet yet, so the component has to hold on to the request until there
      // is one.
      if (before_wake) c.apply(b);
      w.wake();
      if (!before_wake) {
        w.frames(1, Time::kFixedDelta);  // the body is in Bullet now, at rest
        ASSERT_NE(o.get<SphereCollider>()->bullet_object(), nullptr);
        c.apply(b);
      }
      w.frames(2, Time::kFixedDelta);
      EXPECT_NEAR(b.velocity().x, 3.0f, kEps);
      w.frames(10, Time::kFixedDelta);
      EXPECT_NEAR(b.velocity().x, 3.0f, kEps);
      // Twelve steps have run since the change: 3 * 0.02 * 12 = 0.72. The slack of 0.07 allows for
      // one step of travel, 0.06, more or less.
      EXPECT_NEAR(o.position().x, 3.0f * 0.02f * 12, 0.07f);
    }
  }
}

// Ten steps are 0.2 s, so passing 1.5 m/s takes a pull of more than 7.5 m/s². Switching gravity
// off must keep the speed already gained; only put_to_rest takes it away.
TEST_F(PhysicsTest, UseGravitySwitchesAndPutToRestStops) {
  Rigidbody& b = ball("ball", {0, 10, 0});
  world.wake();
  steps(10);
  EXPECT_LT(b.velocity().y, -1.5f);
  b.set_use_gravity(false);
  Vec3 v = b.velocity();
  steps(10);
  EXPECT_NEAR(b.velocity().y, v.y, kEps);
  b.put_to_rest();
  Vec3 p = b.object().position();
  steps(10);
  EXPECT_EQ(b.velocity(), Vec3{});
  EXPECT_NEAR(b.object().position().y, p.y, kEps);
  // The ball has been lying still, so turning gravity on must also set it moving again.
  b.set_use_gravity(true);
  steps(10);
  EXPECT_LT(b.velocity().y, -1.5f);
}

TEST_F(PhysicsTest, FreezeRotationKeepsATiltedCrateFromToppling) {
  // The free crate is the control: it shows that this drop does turn a crate, so the unchanged 30
  // degrees of the frozen one come from the flag.
  for (bool freeze : {false, true}) {
    SCOPED_TRACE(freeze ? "frozen" : "free");
    test::TestWorld w;
    SceneObject& floor = w.scene().create("floor");
    floor.add<BoxCollider>().size = {10, 1, 10};
    SceneObject& crate = w.scene().create("crate");
    crate.set_position({0, 2, 0});
    crate.set_rotation(Quat::axis_angle({0, 0, 1}, 30));
    crate.add<BoxCollider>();
    crate.add<Rigidbody>().freeze_rotation = freeze;
    w.wake();
    w.frames(100, Time::kFixedDelta);
    float tilt = std::abs(crate.rotation().to_euler().z);
    if (freeze)
      EXPECT_NEAR(tilt, 30.0f, 0.1f);
    else
      EXPECT_GT(std::abs(tilt - 30.0f), 5.0f);
  }
}

// Passes if the change of scene goes through while bodies touch, overlap a trigger and share
// shapes, with the request coming from a collision callback.
TEST(PhysicsScene, UnloadingWithBodiesInContactIsClean) {
  // A ball lands on a stack; its script asks for the next scene on impact.
  test::TestWorld world;
  world.engine.build_list() = BuildList({"test", "next"});
  // Gives an empty scene for whatever name is asked for, so no scene files are needed.
  world.engine.set_scene_factory(
      [](Engine& e, const std::string& name, int index, std::vector<std::string>&) {
        return std::make_unique<Scene>(e, name, index);
      });
  Scene& s = world.scene();
  s.create("floor").add<BoxCollider>().size = {10, 1, 10};
  for (int i = 0; i < 3; ++i) {
    SceneObject& crate = s.create("crate");
    // The floor's top is at 0.5, so centres at 1, 2 and 3 stack the unit crates face to face, in
    // contact from the start.
    crate.set_position({0, 1.0f + static_cast<float>(i), 0});
    // Both component orders, and a body of two colliders.
    if (i == 1) crate.add<Rigidbody>();
    crate.add<BoxCollider>();
    if (i == 2) crate.add<SphereCollider>().center = {0, 0.5f, 0};
    if (i != 1) crate.add<Rigidbody>();
  }
  SceneObject& zone = s.create("zone");
  // Lies between the ball and the floor at x = 3. The ball passes through it, since a trigger does
  // not stop bodies, and still overlaps it on reaching the floor, where the collision call comes.
  zone.add<BoxCollider>().is_trigger = true;
  zone.set_position({3, 1, 0});
  SceneObject& ball = s.create("ball");
  ball.set_position({3, 6, 0});
  ball.add<SphereCollider>().radius = 0.3f;
  ball.add<Rigidbody>();
  ball.add<LoadOnImpact>();
  world.wake();
  // Stops once the new scene is in, or after 200 steps (4 s) if it never comes. The engine is
  // asked for its scene on each pass, because s names only the first one.
  for (int i = 0; i < 200 && world.engine.scene()->name() == "test"; ++i)
    world.frames(1, Time::kFixedDelta);
  EXPECT_EQ(world.engine.scene()->name(), "next");
}

TEST(PhysicsCamera, ViewportCentreRayPointsAlongTheCameraForward) {
  test::TestWorld world;
  SceneObject& o = world.scene().create("cam");
  o.set_position({1, 2, 3});
  o.set_rotation(Quat::euler({10, 30, 0}));
  auto& cam = o.add<Camera>();
  world.wake();
  // Viewport coordinates run from 0 to 1, so this is the centre. The ray starts at the camera
  // itself and not on the near plane.
  Ray r = cam.viewport_ray({0.5f, 0.5f});
  Vec3 f = o.forward();
  EXPECT_EQ(r.origin, o.position());
  EXPECT_NEAR(r.direction.x, f.x, 1e-5f);
  EXPECT_NEAR(r.direction.y, f.y, 1e-5f);
  EXPECT_NEAR(r.direction.z, f.z, 1e-5f);
}

// The field of view is the vertical angle: 90 degrees gives 45 each way, so 10 ahead the view
// reaches 10 up, to y = 11. An aspect of 2 makes it 20 to each side, hence z = 19 in and 21 out.
TEST(PhysicsCamera, InViewHoldsPointsWithinTheFieldOfViewAndClipPlanes) {
  test::TestWorld world;
  SceneObject& o = world.scene().create("cam");
  o.set_position({0, 1, 0});
  o.set_rotation(Quat::euler({0, 90, 0}));  // looking along +x
  auto& cam = o.add<Camera>();
  cam.fov = 90;
  cam.aspect = 2;
  cam.far_clip = 50;
  world.wake();
  struct Case {
    Vec3 point;
    bool seen;
  };
  const Case cases[] = {
      {{10, 1, 0}, true},                            // straight ahead
      {{-10, 1, 0}, false},                          // behind
      {{10, 10.5f, 0}, true},                        // just inside the top edge (45 degrees up)
      {{10, 11.5f, 0}, false}, {{10, 1, 19}, true},  // wide: twice the height
      {{10, 1, 21}, false},    {{60, 1, 0}, false},  // beyond the far plane
      {{0.01f, 1, 0}, false},                        // nearer than the near plane
  };
  for (const auto& c : cases)
    EXPECT_EQ(cam.in_view(c.point), c.seen) << c.point.x << " " << c.point.y << " " << c.point.z;
}

// Writes a scene file and reads it back through the loader, checking that each field given in the
// JSON arrives in its component.
TEST(PhysicsSceneFile, CollidersBodiesAndCamerasLoadWithTheirFields) {
  test::TempDir dir;
  dir.write("s.json", R"({ "objects": [
    { "name": "door", "components": [
      { "type": "BoxCollider", "size": [1, 2, 0.1], "center": [0, 1, 0], "is_trigger": true,
        "layer": 2 },
      { "type": "Rigidbody", "mass": 5, "is_kinematic": true, "use_gravity": false,
        "freeze_rotation": true, "linear_damping": 0.5, "friction": 0.2 } ] },
    { "name": "kid", "components": [
      { "type": "CapsuleCollider", "radius": 0.3, "height": 1.6 },
      { "type": "SphereCollider", "radius": 0.2, "layer": 8 } ] },
    { "name": "eye", "components": [
      { "type": "Camera", "fov": 70, "near_clip": 0.1, "far_clip": 50, "priority": 3 } ] }
  ] })");
  // Settings kept in memory leave no store on disk behind the test.
  Engine engine(SettingsStore::in_memory());
  std::vector<std::string> errors;
  auto scene = SceneLoader(dir.path()).load(engine, "s", 0, errors);
  // Loading gives an empty pointer on failure. The first error is printed if there is one, and
  // stopping here keeps the lookups below from using that pointer.
  ASSERT_TRUE(scene) << (errors.empty() ? "" : errors.front());
  auto* door = scene->find_any("door")->get<BoxCollider>();
  EXPECT_EQ(door->size, (Vec3{1, 2, 0.1f}));
  EXPECT_EQ(door->center, (Vec3{0, 1, 0}));
  EXPECT_TRUE(door->is_trigger);
  EXPECT_EQ(door->layer, 2);
  auto* body = scene->find_any("door")->get<Rigidbody>();
  EXPECT_EQ(body->mass, 5);
  EXPECT_TRUE(body->is_kinematic);
  EXPECT_FALSE(body->use_gravity);
  EXPECT_TRUE(body->freeze_rotation);
  EXPECT_FLOAT_EQ(body->linear_damping, 0.5f);
  EXPECT_FLOAT_EQ(body->friction, 0.2f);
  // This object has two colliders, so each is fetched by its own type; their differing radii show
  // that the fields were not mixed up.
  auto* capsule = scene->find_any("kid")->get<CapsuleCollider>();
  EXPECT_FLOAT_EQ(capsule->radius, 0.3f);
  EXPECT_FLOAT_EQ(capsule->height, 1.6f);
  auto* sphere = scene->find_any("kid")->get<SphereCollider>();
  EXPECT_FLOAT_EQ(sphere->radius, 0.2f);
  EXPECT_EQ(sphere->layer, 8);
  auto* cam = scene->find_any("eye")->get<Camera>();
  EXPECT_EQ(cam->fov, 70);
  EXPECT_FLOAT_EQ(cam->near_clip, 0.1f);
  EXPECT_EQ(cam->far_clip, 50);
  EXPECT_EQ(cam->priority, 3);
}

}  // namespace
}  // namespace ph

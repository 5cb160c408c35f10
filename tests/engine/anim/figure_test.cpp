#include "engine/anim/figure.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/visual/mesh_renderer.hpp"
#include "support/test_world.hpp"

namespace ph {
namespace {

// A figure standing on the floor at y = 0 with an animator of two states:
// one that names a pose and one that does not.
class FigureActs : public ::testing::Test {
 protected:
  FigureActs() {
    SceneObject& o = world.scene().create("granny");
    animator = &o.add<Animator>();
    AnimState sit;
    sit.name = "sit";
    sit.duration = 1;
    sit.pose = "sit";
    AnimState stand;
    stand.name = "stand";
    // A fall that tips her back from wherever she faces.
    AnimState fall;
    fall.name = "fall";
    fall.duration = 1;
    fall.from_here = true;
    fall.keys = {AnimKey{0, std::nullopt, Vec3{0, 0, 0}, std::nullopt},
                 AnimKey{1, std::nullopt, Vec3{-80, 0, 0}, std::nullopt}};
    animator->states = {sit, stand, fall};
    figure = &o.add<Figure>();
    figure->name = "granny";
    world.wake();
    world.frames(1);
  }
  float lowest_sole() {
    float y = 1e9f;
    for (const char* shoe : {"granny left shoe", "granny right shoe"}) {
      SceneObject* o = world.scene().find(shoe);
      EXPECT_TRUE(o);
      if (o) y = std::min(y, o->transform_point(o->get<MeshRenderer>()->offset).y);
    }
    return y - 0.035f;  // the shoe's half height
  }
  float hips() { return world.scene().find("granny hips")->position().y; }

  test::TestWorld world;
  Animator* animator = nullptr;
  Figure* figure = nullptr;
};

TEST_F(FigureActs, AStateThatNamesAPoseSitsHerDownWithHerFeetOnTheFloor) {
  float standing_sole = lowest_sole();
  EXPECT_NEAR(standing_sole, 0, 0.02f);
  float standing_hips = hips();
  animator->play("sit");
  world.run(1.2);
  EXPECT_LT(hips(), standing_hips - 0.3f);
  EXPECT_NEAR(lowest_sole(), standing_sole, 0.01f);
  EXPECT_EQ(world.scene().find("granny")->position().y, 0);  // the object itself stays put
  // A state with no pose gives her back to her own motion.
  animator->play("stand");
  world.run(0.5);
  EXPECT_NEAR(hips(), standing_hips, 1e-3f);
}

TEST_F(FigureActs, ASitLeavesHerFeetWhereSheStoodAndHerHipsBehind) {
  Vec3 feet = world.scene().find("granny left shoe")->position();
  animator->play("sit");
  world.run(1.2);
  EXPECT_NEAR(world.scene().find("granny left shoe")->position().z, feet.z, 0.06f);
  EXPECT_LT(world.scene().find("granny hips")->position().z, -0.35f);  // she faces +z
}

TEST_F(FigureActs, AStateFromHereTipsHerFromTheWaySheFacesNow) {
  SceneObject& granny = *world.scene().find("granny");
  granny.rotate_y(90);  // turned after the scene was built
  animator->play("fall");
  world.run(1.2);
  Vec3 up = granny.rotation().rotate({0, 1, 0});
  EXPECT_LT(up.x, -0.9f);  // tipped back, away from +x where she faced
  EXPECT_NEAR(up.z, 0, 0.05f);
}

TEST_F(FigureActs, ASwitchedOffAnimatorActsNothing) {
  float standing_hips = hips();
  animator->set_enabled(false);
  animator->play("sit");
  world.run(1.2);
  EXPECT_NEAR(hips(), standing_hips, 1e-3f);
}

TEST_F(FigureActs, TurnedToFaceSomethingAboveHerSheStillStandsUpright) {
  SceneObject& granny = *world.scene().find("granny");
  granny.look_at({0, 3, 1});
  world.frames(2);
  Vec3 hips_at = world.scene().find("granny hips")->position();
  EXPECT_NEAR(hips_at.x, 0, 1e-3f);
  EXPECT_NEAR(hips_at.z, 0, 1e-3f);
  EXPECT_NEAR(lowest_sole(), 0, 0.02f);
}

}  // namespace
}  // namespace ph

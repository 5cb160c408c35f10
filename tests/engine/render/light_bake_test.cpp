#include "engine/render/light_bake.hpp"

#include <gtest/gtest.h>

namespace ph::render {
namespace {

// A room 4 m square and 3 m high, floor at y = 0, with a lamp under its
// ceiling; open ground beside it to the east.
Affine box(Vec3 centre, Vec3 size) {
  return {{size.x, 0, 0}, {0, size.y, 0}, {0, 0, size.z}, centre};
}

class LightBakeTest : public ::testing::Test {
 protected:
  LightBakeTest() {
    occ.add(box({0, -0.1f, 0}, {4, 0.2f, 4}));  // floor
    occ.add(box({0, 3.1f, 0}, {4, 0.2f, 4}));   // ceiling
    occ.add(box({-2, 1.5f, 0}, {0.2f, 3, 4}));  // west wall
    occ.add(box({2, 1.5f, 0}, {0.2f, 3, 4}));   // east wall
    occ.add(box({0, 1.5f, -2}, {4, 3, 0.2f}));  // south wall
    occ.add(box({0, 1.5f, 2}, {4, 3, 0.2f}));   // north wall
    occ.add(box({8, -0.1f, 0}, {8, 0.2f, 8}));  // ground outside
    occ.finish();
  }
  Occluders occ;
  Vec3 sun = normalized(Vec3{0.35f, 0.85f, -0.4f});
};

TEST_F(LightBakeTest, RaysStopAtBoxesAndPointsKnowWhatHoldsThem) {
  EXPECT_TRUE(occ.blocked({0, 1, 0}, {0, 1, 0}, 5));      // up through the ceiling
  EXPECT_FALSE(occ.blocked({0, 1, 0}, {0, 1, 0}, 1.5f));  // stops short of it
  EXPECT_FALSE(occ.blocked({8, 1, 0}, {0, 1, 0}, 10));    // open sky outside
  EXPECT_TRUE(occ.inside({0, -0.1f, 0}, 99));
  EXPECT_FALSE(occ.inside({0, -0.1f, 0}, 0));  // the floor itself left out
  EXPECT_FALSE(occ.inside({0, 1, 0}, 99));
}

TEST_F(LightBakeTest, TheSunReachesOutsideNotInsideAndTheLampLightsItsRoom) {
  LightBake bake(occ, {{{0, 2.6f, 0}, {1, 0.8f, 0.5f}, 5}}, sun);
  Vec3 up{0, 1, 0};
  Received out = bake.at({8, 0, 0}, up, true);
  Received in = bake.at({0, 0, 0}, up, true);
  Received corner = bake.at({1.9f, 0, 1.9f}, up, true);
  EXPECT_EQ(out.sun, 255);
  EXPECT_EQ(in.sun, 0);
  EXPECT_GT(out.sky, 200);
  EXPECT_LT(in.sky, 60);
  EXPECT_GT(in.lamp[0], 20);                                           // under the lamp
  EXPECT_GT(in.lamp[0], bake.at({1.5f, 0, 1.5f}, up, false).lamp[0]);  // fading out
  EXPECT_EQ(out.lamp[0], 0);                                           // the wall is between
  EXPECT_GT(in.lamp[0], in.lamp[2]);                                   // warm
  EXPECT_LT(corner.ao, in.ao);                                         // the corner is crowded
  EXPECT_EQ(bake.at_object({8, 1, 0}).sun, 255);
  EXPECT_EQ(bake.at_object({0, 1, 0}).sun, 0);
}

}  // namespace
}  // namespace ph::render

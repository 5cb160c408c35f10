#include "engine/anim/figure_pose.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace ph {
namespace {

constexpr float kThigh = 0.43f, kShin = 0.45f;

TEST(FigurePose, StandingStillIsUpright) {
  for (FigureMotion m : {FigureMotion::walk, FigureMotion::idle}) {
    FigureInput in;
    in.motion = m;
    in.stride = 1.3f;
    in.time = 2;
    FigurePose p = figure_pose(in);
    for (int side = 0; side < 2; ++side) {
      EXPECT_EQ(p.hip[side], 0);
      EXPECT_EQ(p.knee[side], 0);
      EXPECT_NEAR(foot_forward(p, side, kThigh, kShin), 0, 1e-6f);
    }
    EXPECT_EQ(p.lean, 0);
  }
}

TEST(FigurePose, FeetAlternateThroughAStride) {
  FigureInput in;
  in.speed = kFigureWalkSpeed;
  for (float stride : {0.8f, 1.57f, 2.2f, 4.0f, 4.71f}) {
    in.stride = stride;
    FigurePose p = figure_pose(in);
    float left = foot_forward(p, 0, kThigh, kShin), right = foot_forward(p, 1, kThigh, kShin);
    EXPECT_LT(left * right, 0) << "stride " << stride;
    // The arm swings against the leg of its side.
    EXPECT_LT(p.hip[0] * p.shoulder[0], 0) << "stride " << stride;
  }
  // Half a turn later the feet have changed places.
  in.stride = 1.57f;
  float before = foot_forward(figure_pose(in), 0, kThigh, kShin);
  in.stride += 3.14159f;
  EXPECT_NEAR(foot_forward(figure_pose(in), 1, kThigh, kShin), before, 1e-3f);
}

TEST(FigurePose, RunningStridesLongerAndLeansMore) {
  FigureInput walk, run;
  walk.speed = kFigureWalkSpeed;
  run.speed = kFigureRunSpeed;
  walk.stride = run.stride = 1.57f;
  FigurePose w = figure_pose(walk), r = figure_pose(run);
  EXPECT_GT(std::fabs(r.hip[0]), std::fabs(w.hip[0]));
  EXPECT_GT(r.lean, w.lean);
  EXPECT_GT(r.elbow[0], w.elbow[0]);
}

TEST(FigurePose, SearchTurnsTheHeadAndAttackReaches) {
  FigureInput in;
  in.motion = FigureMotion::search;
  in.time = 1.2f;
  EXPECT_GT(std::fabs(figure_pose(in).head_yaw), 20);
  in.motion = FigureMotion::attack;
  FigurePose a = figure_pose(in);
  EXPECT_GT(a.shoulder[0], 45);
  EXPECT_GT(a.shoulder[1], 45);
  // Seeing someone overrides the look round, within how far a neck turns.
  in.motion = FigureMotion::search;
  in.look = 120;
  EXPECT_EQ(figure_pose(in).head_yaw, 70);
  in.look = -30;
  EXPECT_EQ(figure_pose(in).head_yaw, -30);
}

TEST(FigurePose, BadSpeedStandsStill) {
  FigureInput in;
  in.speed = std::nanf("");
  in.stride = 1;
  EXPECT_EQ(figure_pose(in).hip[0], 0);
  in.speed = -3;
  EXPECT_EQ(figure_pose(in).hip[0], 0);
}

}  // namespace
}  // namespace ph

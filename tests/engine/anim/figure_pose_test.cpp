/*
 * Checks the joint angles and hip offsets that figure_pose works out from a FigureInput. The pose
 * tests fill in an input, ask for the pose and read it directly or through foot_forward and
 * foot_drop, which turn leg angles and bone lengths into foot positions. There is no shared
 * fixture, but several tests change one input step by step, so a field set for an earlier check
 * still holds in the later ones.
 */
#include "engine/anim/figure_pose.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ph {
namespace {

constexpr float kThigh = 0.43f, kShin = 0.45f;

TEST(FigurePose, StandingStillIsUpright) {
  for (FigureMotion m : {FigureMotion::walk, FigureMotion::idle}) {
    FigureInput in;
    in.motion = m;
    // The speed keeps its default, so a stride and time other than zero show that neither moves
    // the legs by itself.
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
  // The strides are in radians and fall on both sides of half a turn; 4.71 is 1.57 plus that half
  // turn.
  for (float stride : {0.8f, 1.57f, 2.2f, 4.0f, 4.71f}) {
    in.stride = stride;
    FigurePose p = figure_pose(in);
    float left = foot_forward(p, 0, kThigh, kShin), right = foot_forward(p, 1, kThigh, kShin);
    // A negative product means one foot is ahead of the hips and the other behind, whichever side
    // leads.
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
  // Both share one stride, so any difference between the poses comes from speed.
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
  // The time is still 1.2, where the search alone turned the head over 20 degrees, so an exact -30
  // shows that the look replaces that turn and is not added to it.
  in.look = -30;
  EXPECT_EQ(figure_pose(in).head_yaw, -30);
}

TEST(FigurePose, BadSpeedStandsStill) {
  FigureInput in;
  // NaN fails every ordered comparison, so it can slip through a plain range check; a NaN hip
  // would also fail the equality below.
  in.speed = std::nanf("");
  in.stride = 1;
  EXPECT_EQ(figure_pose(in).hip[0], 0);
  in.speed = -3;
  EXPECT_EQ(figure_pose(in).hip[0], 0);
}

// How high the lower sole is over the floor, for a figure whose soles touch
// it standing.
float sole_height(const FigurePose& p) {
  // The foot with the larger drop is the lower one. Sat with level thighs and upright shins, the
  // drop is about one shin, so bob has to be about minus one thigh for the result to be 0.
  float drop = std::max(foot_drop(p, 0, kFigureThigh, kFigureShin),
                        foot_drop(p, 1, kFigureThigh, kFigureShin));
  return kFigureThigh + kFigureShin + p.bob - drop;
}

TEST(FigurePose, ActsKeepASoleOnTheFloorAndLookTheirPart) {
  struct Case {
    FigureMotion motion;
    float time, progress;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    bool (*looks)(const FigurePose&);
  };
  const Case cases[] = {
      // Sat: hips down to a seat, thighs level, shins upright.
      {FigureMotion::sit, 1, 1,
       [](const FigurePose& p) {
         return p.bob < -0.35f && p.hip[0] > 80 && std::fabs(p.hip[0] - p.knee[0]) < 5;
       }},
      // Half-way down to the floor the body is bent well over.
      {FigureMotion::pickup, 0.8f, 0.4f, [](const FigurePose& p) { return p.lean > 45; }},
      {FigureMotion::startled, 1, 1,
       [](const FigurePose& p) { return p.lean < -5 && p.shoulder[0] > 90 && p.hip[0] < 0; }},
      {FigureMotion::angry, 0.3f, 1,
       [](const FigurePose& p) { return p.lean > 0 && p.shoulder[0] > 70 && p.elbow[0] > 60; }},
      {FigureMotion::slump, 2, 1,
       [](const FigurePose& p) {
         return p.head_pitch > 20 && p.shoulder[0] > 120 && p.knee[0] > 20;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.motion));
    FigureInput in;
    in.motion = c.motion;
    in.time = c.time;
    in.progress = c.progress;
    EXPECT_TRUE(c.looks(figure_pose(in)));
    // Samples progress from 0 to about 0.92, so a sole has to stay down all through the act and
    // not just in the pose checked above.
    for (float t = 0; t < 3; t += 0.25f) {
      in.time = t;
      in.progress = t / 3;
      EXPECT_NEAR(sole_height(figure_pose(in)), 0, 1e-4f) << "at " << t;
    }
  }
}

TEST(FigurePose, ActsWithAnEndStartAndFinishStanding) {
  for (FigureMotion m : {FigureMotion::sit, FigureMotion::pickup, FigureMotion::fall}) {
    FigureInput in;
    in.motion = m;
    // At progress 0 an act has to match the standing pose, or the figure would jump as the act
    // begins.
    in.progress = 0;
    FigurePose start = figure_pose(in);
    EXPECT_NEAR(start.hip[0], 0, 1e-4f);
    EXPECT_NEAR(start.lean, 0, 1e-4f);
    EXPECT_NEAR(start.bob, 0, 1e-4f);
  }
  // The pickup straightens up again; a sit stays sat.
  FigureInput in;
  in.motion = FigureMotion::pickup;
  in.progress = 1;
  EXPECT_NEAR(figure_pose(in).lean, 0, 1e-4f);
  in.motion = FigureMotion::sit;
  in.progress = 5;  // past the end holds the end
  EXPECT_LT(figure_pose(in).bob, -0.35f);
}

TEST(FigurePose, ASitKeepsTheFeetWhereSheStoodAndMovesTheHipsBack) {
  FigureInput in;
  in.motion = FigureMotion::sit;
  for (float progress : {0.0f, 0.5f, 1.0f}) {
    in.progress = progress;
    FigurePose p = figure_pose(in);
    // foot_forward measures from the hips, so taking off their shift back gives each foot's place
    // relative to where she stood.
    for (int side = 0; side < 2; ++side)
      EXPECT_NEAR(foot_forward(p, side, kFigureThigh, kFigureShin) - p.back, 0, 0.02f)
          << "at " << progress;
  }
  in.progress = 1;
  EXPECT_GT(figure_pose(in).back, 0.35f);  // onto a seat behind her
  in.motion = FigureMotion::pickup;
  EXPECT_EQ(figure_pose(in).back, 0.0f);
}

TEST(FigurePose, MotionsByName) {
  bool known = false;
  EXPECT_EQ(figure_motion_named("sit", &known), FigureMotion::sit);
  EXPECT_TRUE(known);
  EXPECT_EQ(figure_motion_named("startled", &known), FigureMotion::startled);
  // An unknown name also gives walk, so the flag is what tells it from a real match.
  EXPECT_EQ(figure_motion_named("dance", &known), FigureMotion::walk);
  EXPECT_FALSE(known);
}

}  // namespace
}  // namespace ph

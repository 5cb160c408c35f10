#include "engine/anim/figure_pose.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/math.hpp"

namespace ph {
namespace {

constexpr float kDeg = kDegToRad;

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

FigurePose figure_pose(const FigureInput& in) {
  FigurePose p;
  float speed = std::isfinite(in.speed) ? std::max(in.speed, 0.0f) : 0.0f;
  float gait = in.motion == FigureMotion::walk ? clamp01(speed / kFigureWalkSpeed) : 0.0f;
  float run = in.motion == FigureMotion::walk
                  ? clamp01((speed - kFigureWalkSpeed) / (kFigureRunSpeed - kFigureWalkSpeed))
                  : 0.0f;
  float t = in.time;
  for (int side = 0; side < 2; ++side) {
    float phase = in.stride + (side == 0 ? 0.0f : kPi);
    float swing = std::sin(phase);
    p.hip[side] = gait * (26 + 16 * run) * swing;
    // The knee bends most as the leg comes through, forwards.
    p.knee[side] = gait * (6 + (14 + 46 * run) * std::max(0.0f, std::cos(phase)));
    p.shoulder[side] = -p.hip[side] * (0.65f + 0.35f * run);
    p.elbow[side] = 10 + 14 * gait + 55 * run;
  }
  p.bob = gait * (0.018f + 0.03f * run) * std::fabs(std::cos(in.stride));
  p.lean = 2 * gait + 10 * run;
  switch (in.motion) {
    case FigureMotion::search:
      // Looking round the room, arms a little out.
      p.head_yaw = 55 * std::sin(t * 1.25f);
      p.head_pitch = 8 * std::sin(t * 0.7f);
      p.shoulder[0] = p.shoulder[1] = 8;
      p.elbow[0] = p.elbow[1] = 35;
      break;
    case FigureMotion::attack:
      // Reaching out to grab, hands working.
      for (int side = 0; side < 2; ++side) {
        p.shoulder[side] = 75 + 14 * std::sin(t * 9 + (side == 0 ? 0.0f : kPi));
        p.elbow[side] = 20;
      }
      p.lean = 14;
      p.knee[0] = p.knee[1] = 12;
      p.hip[0] = p.hip[1] = 8;
      break;
    case FigureMotion::idle:
    case FigureMotion::walk:
      break;
  }
  if (std::isfinite(in.look) && in.look != 0) p.head_yaw = std::clamp(in.look, -70.0f, 70.0f);
  return p;
}

float foot_forward(const FigurePose& pose, int side, float thigh, float shin) {
  int s = side == 0 ? 0 : 1;
  float hip = pose.hip[s] * kDeg;
  float shin_angle = (pose.hip[s] - pose.knee[s]) * kDeg;
  return thigh * std::sin(hip) + shin * std::sin(shin_angle);
}

}  // namespace ph

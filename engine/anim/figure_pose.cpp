/*
 * Turns a motion, a speed, a walked phase and a time into a FigurePose, keeping no state between
 * calls. figure_pose() splits the work: motions from sit onwards go to act(), which builds on a
 * standing pose and, but for the fall, plants the feet; walk, idle, search and attack are worked
 * out in place from two weights, gait and run. foot_drop() and foot_forward() treat a leg as two
 * links, and the acts use them to lower the hips or shift them back.
 */
#include "engine/anim/figure_pose.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/math.hpp"

namespace ph {
namespace {

constexpr float kDeg = kDegToRad;

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Smoothstep: flat at both ends, so a blend starts and stops without a jerk. A quarter of the way
// gives 0.0625 * 2.5, about 0.16. Input past either end is held there, which lets callers pass
// scaled values such as t * 5.
float ease(float v) {
  v = clamp01(v);
  return v * v * (3 - 2 * v);
}

// Hips lowered (or raised) so that the lower sole rests on the floor.
void plant(FigurePose& p) {
  // The larger drop belongs to the lower foot, so the other one is level with it or higher.
  // Straight legs reach 0.905 m and give a bob of 0; a full sit reaches 0.015 + 0.475 = 0.49 m, so
  // the hips come down about 0.415 m.
  float drop = std::max(foot_drop(p, 0, kFigureThigh, kFigureShin),
                        foot_drop(p, 1, kFigureThigh, kFigureShin));
  p.bob = drop - (kFigureThigh + kFigureShin);
}

// Blends every angle from `a` to `b` by `u`.
FigurePose blend(const FigurePose& a, const FigurePose& b, float u) {
  auto mix = [u](float x, float y) { return x + (y - x) * u; };
  // bob and back are not mixed and stay 0 here: they follow from the blended angles, so act() sets
  // them afterwards.
  FigurePose p;
  for (int side = 0; side < 2; ++side) {
    p.hip[side] = mix(a.hip[side], b.hip[side]);
    p.knee[side] = mix(a.knee[side], b.knee[side]);
    p.shoulder[side] = mix(a.shoulder[side], b.shoulder[side]);
    p.elbow[side] = mix(a.elbow[side], b.elbow[side]);
  }
  p.head_yaw = mix(a.head_yaw, b.head_yaw);
  p.head_pitch = mix(a.head_pitch, b.head_pitch);
  p.lean = mix(a.lean, b.lean);
  return p;
}

FigurePose standing() {
  FigurePose p;
  p.elbow[0] = p.elbow[1] = 10;
  return p;
}

// The acts; none leaves a foot in the air or under the floor but the fall.
FigurePose act(FigureMotion m, float t, float progress) {
  FigurePose p = standing();
  switch (m) {
    case FigureMotion::sit: {
      FigurePose seat;
      for (int side = 0; side < 2; ++side) {
        seat.hip[side] = 88;
        seat.knee[side] = 88;
        seat.shoulder[side] = 28;
        seat.elbow[side] = 40;
      }
      seat.lean = -4;
      seat.head_pitch = 4;
      p = blend(p, seat, ease(progress));
      // She sits back onto the seat behind her, her feet staying put.
      p.back = std::max(0.0f, foot_forward(p, 0, kFigureThigh, kFigureShin));
      break;
    }
    case FigureMotion::pickup: {
      // Down by two fifths of the act, up again by its end.
      float u = progress < 0.4f ? ease(progress / 0.4f) : 1 - ease((progress - 0.4f) / 0.6f);
      FigurePose low;
      for (int side = 0; side < 2; ++side) {
        low.hip[side] = 35;
        low.knee[side] = 60;
        low.shoulder[side] = 30 + (side == 1 ? 25.0f : 0.0f);
        low.elbow[side] = 15;
      }
      low.lean = 58;
      low.head_pitch = 20;
      p = blend(p, low, u);
      break;
    }
    case FigureMotion::startled: {
      // Driven by time, not progress: the recoil is complete after 0.2 s, and the hands go on
      // trembling.
      float u = ease(t * 5);
      FigurePose back;
      back.hip[0] = -18;
      back.knee[0] = 10;
      back.hip[1] = 6;
      back.knee[1] = 4;
      for (int side = 0; side < 2; ++side) {
        back.shoulder[side] = 135 + 6 * std::sin(t * 7 + (side == 0 ? 0.0f : 1.5f));
        back.elbow[side] = 55;
      }
      back.lean = -14;
      back.head_pitch = -12;
      p = blend(p, back, u);
      break;
    }
    case FigureMotion::angry: {
      for (int side = 0; side < 2; ++side) {
        p.hip[side] = side == 0 ? 10.0f : -6.0f;
        p.knee[side] = 6;
        p.shoulder[side] = 95 + 18 * std::sin(t * 13 + (side == 0 ? 0.0f : kPi));
        p.elbow[side] = 95;
      }
      p.lean = 10;
      p.head_pitch = -6;
      break;
    }
    case FigureMotion::fall: {
      float u = ease(progress * 1.5f);
      FigurePose up;
      up.hip[0] = 45;
      up.knee[0] = 20;
      up.hip[1] = 20;
      up.knee[1] = 35;
      for (int side = 0; side < 2; ++side) {
        up.shoulder[side] = 150 + 25 * std::sin(t * 11 + (side == 0 ? 0.0f : 2.0f));
        up.elbow[side] = 25;
      }
      up.head_pitch = -20;
      p = blend(p, up, u);
      // Leaves before plant(), which would lower the hips until a sole touched the floor.
      p.bob = 0;
      return p;
    }
    case FigureMotion::slump: {
      // Arms up and out where they are held; knees buckled, head down.
      for (int side = 0; side < 2; ++side) {
        p.shoulder[side] = 150;
        p.elbow[side] = 15;
        p.hip[side] = 12 + 3 * std::sin(t * 1.3f + side);
        p.knee[side] = 34;
      }
      p.lean = 12;
      p.head_pitch = 35 + 5 * std::sin(t * 0.9f);
      p.head_yaw = 10 * std::sin(t * 0.6f);
      break;
    }
    default:
      break;
  }
  plant(p);
  return p;
}

}  // namespace

FigureMotion figure_motion_named(const std::string& name, bool* known) {
  static constexpr std::pair<const char*, FigureMotion> kNames[] = {
      {"idle", FigureMotion::idle},         {"walk", FigureMotion::walk},
      {"search", FigureMotion::search},     {"attack", FigureMotion::attack},
      {"sit", FigureMotion::sit},           {"pickup", FigureMotion::pickup},
      {"startled", FigureMotion::startled}, {"angry", FigureMotion::angry},
      {"fall", FigureMotion::fall},         {"slump", FigureMotion::slump},
  };
  for (const auto& [n, m] : kNames)
    if (name == n) {
      if (known) *known = true;
      return m;
    }
  if (known) *known = false;
  // An unknown name still gives a usable motion, so a caller that must tell the difference has to
  // pass `known`.
  return FigureMotion::walk;
}

FigurePose figure_pose(const FigureInput& in) {
  // Relies on the order of the enum: a motion listed from sit onwards is handled by act() and
  // skips the gait below.
  if (in.motion >= FigureMotion::sit) {
    // A progress that is not finite counts as a finished act.
    float progress = std::isfinite(in.progress) ? in.progress : 1.0f;
    float t = std::isfinite(in.time) ? in.time : 0.0f;
    FigurePose p = act(in.motion, t, clamp01(progress));
    if (std::isfinite(in.look) && in.look != 0) p.head_yaw = std::clamp(in.look, -70.0f, 70.0f);
    return p;
  }
  FigurePose p;
  float speed = std::isfinite(in.speed) ? std::max(in.speed, 0.0f) : 0.0f;
  // gait fades the walk in, and run adds to it above walking speed: 0.8 m/s gives gait 0.5 and run
  // 0; 2.45 m/s gives gait 1 and run 0.85 / 1.7 = 0.5. Both are 0 for the other motions, so the
  // loop leaves their legs straight.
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
    // Each arm swings against the leg of its own side, by 0.65 of its angle in a walk and all of
    // it in a full run.
    p.shoulder[side] = -p.hip[side] * (0.65f + 0.35f * run);
    p.elbow[side] = 10 + 14 * gait + 55 * run;
  }
  // Peaks when the legs pass each other, at stride 0 and pi, so the hips rise once a step.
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
    default:
      break;
  }
  // Comes last so that a look overrides the sweep of a search; exactly 0 means no look and keeps
  // the yaw already set.
  if (std::isfinite(in.look) && in.look != 0) p.head_yaw = std::clamp(in.look, -70.0f, 70.0f);
  return p;
}

float foot_forward(const FigurePose& pose, int side, float thigh, float shin) {
  int s = side == 0 ? 0 : 1;
  float hip = pose.hip[s] * kDeg;
  // The knee bends the shin back from the line of the thigh, so hip 88 with knee 88 leaves the
  // shin upright.
  float shin_angle = (pose.hip[s] - pose.knee[s]) * kDeg;
  return thigh * std::sin(hip) + shin * std::sin(shin_angle);
}

float foot_drop(const FigurePose& pose, int side, float thigh, float shin) {
  int s = side == 0 ? 0 : 1;
  float hip = pose.hip[s] * kDeg;
  float shin_angle = (pose.hip[s] - pose.knee[s]) * kDeg;
  return thigh * std::cos(hip) + shin * std::cos(shin_angle);
}

}  // namespace ph

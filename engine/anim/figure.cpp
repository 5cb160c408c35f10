/*
 * Builds a jointed body from simple shapes under its object and poses it on each update. The first
 * update creates the joints and meshes; after that, movement of the object gives speed and stride,
 * the motion name or a live Animator state chooses what to act, and figure_pose() turns these into
 * joint angles. apply() writes the angles to the joints, but just when they differ visibly from
 * those last written. The joint pointers set by build() are used by everything after it, so it has
 * to run first.
 */
#include "engine/anim/figure.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/visual/mesh_renderer.hpp"

namespace ph {

PH_DESCRIBE_TYPE(Figure) {
  t.field("name", &Figure::name);
  t.field("label", &Figure::label);
  t.field("motion", &Figure::motion);
  t.field("top", &Figure::top);
  t.field("skirt_color", &Figure::skirt_color);
  t.field("legs", &Figure::legs);
  t.field("skin", &Figure::skin);
  t.field("hair", &Figure::hair);
  t.field("shoes", &Figure::shoes);
  t.field("skirt", &Figure::skirt);
  t.field("glasses", &Figure::glasses);
  t.field("bun", &Figure::bun);
  t.field("height", &Figure::height);
  t.field("look_at", &Figure::look_at);
}

namespace {

// Metres walked per step.
constexpr float kStep = 0.72f;
// Over this speed (m/s) she is walking, whatever she acts.
constexpr float kMovingSpeed = 0.3f;

// A joint is a bare pivot without a mesh. Rotating it swings all that hangs below it.
SceneObject& joint(SceneObject& parent, const std::string& name, Vec3 at) {
  SceneObject& o = parent.scene().create(name, &parent);
  o.set_local_position(at);
  return o;
}

// The mesh is shifted by `offset` while its object stays at the joint's origin, so a limb turns
// about its end and not its middle.
void part(SceneObject& parent, const std::string& name, const char* shape, Vec3 size, Vec3 offset,
          Color color, const std::string& label = {}) {
  SceneObject& o = parent.scene().create(name, &parent);
  auto& r = o.add<MeshRenderer>();
  r.shape = shape;
  r.size = size;
  r.offset = offset;
  r.color = color;
  r.label = label;
}

// Angles may differ by up to 0.05 degrees, bob and back by 0.0001, and still count as the same.
bool same_pose(const FigurePose& a, const FigurePose& b) {
  auto near = [](float x, float y) { return std::fabs(x - y) < 0.05f; };
  for (int side = 0; side < 2; ++side)
    if (!near(a.hip[side], b.hip[side]) || !near(a.knee[side], b.knee[side]) ||
        !near(a.shoulder[side], b.shoulder[side]) || !near(a.elbow[side], b.elbow[side]))
      return false;
  return near(a.head_yaw, b.head_yaw) && near(a.head_pitch, b.head_pitch) && near(a.lean, b.lean) &&
         std::fabs(a.bob - b.bob) < 1e-4f && std::fabs(a.back - b.back) < 1e-4f;
}

Quat pitch(float forwards_degrees) {
  // A rotation about +X takes a hanging limb backwards; forwards is negative.
  return Quat::axis_angle({1, 0, 0}, -forwards_degrees);
}

}  // namespace

void Figure::on_attach() {
  scene().add_updatable(this);
}

// Runs once, from the first update, so shape and colour fields can still be set until then.
void Figure::build() {
  built_ = true;
  SceneObject& root = object();
  // Built for 1.75 m and scaled to the height asked for.
  float k = height > 0.5f && height < 4 ? height / 1.75f : 1.0f;
  auto s = [k](Vec3 v) { return Vec3{v.x * k, v.y * k, v.z * k}; };
  const std::string& n = name;
  // This node sits between the object and the hips so that stand_upright() can cancel the object's
  // tilt without touching the pose.
  upright_ = &joint(root, n + " upright", {});
  pelvis_ = &joint(*upright_, n + " hips", s({0, 0.93f, 0}));
  part(*pelvis_, n + " pelvis", "sphere", s({0.34f, 0.2f, 0.24f}), {}, skirt_color);
  if (skirt)
    part(*pelvis_, n + " skirt", "cylinder", s({0.44f, 0.46f, 0.34f}), s({0, -0.16f, 0}),
         skirt_color);
  torso_ = &joint(*pelvis_, n + " waist", s({0, 0.04f, 0}));
  part(*torso_, n + " body", "capsule", s({0.4f, 0.62f, 0.25f}), s({0, 0.3f, 0}), top, label);
  part(*torso_, n + " neck", "cylinder", s({0.09f, 0.1f, 0.09f}), s({0, 0.63f, 0}), skin);
  head_ = &joint(*torso_, n + " neck joint", s({0, 0.66f, 0}));
  part(*head_, n + " head", "sphere", s({0.22f, 0.27f, 0.24f}), s({0, 0.13f, 0.01f}), skin);
  if (bun) {
    part(*head_, n + " hair", "sphere", s({0.25f, 0.18f, 0.26f}), s({0, 0.21f, -0.02f}), hair);
    part(*head_, n + " bun", "sphere", s({0.13f, 0.13f, 0.13f}), s({0, 0.2f, -0.13f}), hair);
  } else {
    // Short hair with a fringe over the brow.
    part(*head_, n + " hair", "sphere", s({0.245f, 0.2f, 0.26f}), s({0, 0.2f, -0.015f}), hair);
    part(*head_, n + " fringe", "box", s({0.17f, 0.04f, 0.05f}), s({0, 0.235f, 0.1f}), hair);
  }
  part(*head_, n + " nose", "sphere", s({0.04f, 0.05f, 0.05f}), s({0, 0.12f, 0.125f}), skin);
  if (glasses)
    part(*head_, n + " glasses", "box", s({0.2f, 0.05f, 0.02f}), s({0, 0.15f, 0.12f}),
         Color{0.08f, 0.08f, 0.08f, 1});
  // Side 0 is left, at negative x. The pose arrays use the same index.
  for (int side = 0; side < 2; ++side) {
    float x = side == 0 ? -1.0f : 1.0f;
    std::string w = n + (side == 0 ? " left" : " right");
    shoulder_[side] = &joint(*torso_, w + " shoulder", s({0.235f * x, 0.54f, 0}));
    part(*shoulder_[side], w + " upper arm", "capsule", s({0.1f, 0.33f, 0.1f}), s({0, -0.14f, 0}),
         top);
    elbow_[side] = &joint(*shoulder_[side], w + " elbow", s({0, -0.28f, 0}));
    part(*elbow_[side], w + " forearm", "capsule", s({0.085f, 0.3f, 0.085f}), s({0, -0.13f, 0}),
         skin);
    part(*elbow_[side], w + " hand", "sphere", s({0.08f, 0.1f, 0.07f}), s({0, -0.3f, 0}), skin);
    hip_[side] = &joint(*pelvis_, w + " hip", s({0.1f * x, -0.03f, 0}));
    // Without a skirt, thighs and shins take skirt_color like the pelvis, and `legs` is not used.
    part(*hip_[side], w + " thigh", "capsule", s({0.14f, 0.46f, 0.14f}), s({0, -0.21f, 0}),
         skirt ? legs : skirt_color);
    // With straight legs the heights add up to the floor: hips at 0.93, hip joint 0.03 lower, knee
    // 0.43 below that at 0.47, and the shoe's centre 0.44 below the knee at 0.03.
    knee_[side] = &joint(*hip_[side], w + " knee", s({0, -0.43f, 0}));
    part(*knee_[side], w + " shin", "capsule", s({0.11f, 0.45f, 0.11f}), s({0, -0.21f, 0}),
         skirt ? legs : skirt_color);
    part(*knee_[side], w + " shoe", "box", s({0.1f, 0.07f, 0.23f}), s({0, -0.44f, 0.05f}), shoes);
  }
}

void Figure::update(double dt, double) {
  if (!built_) build();
  float step = static_cast<float>(std::clamp(dt, 0.0, 0.25));
  Vec3 at = object().position();
  // The first update has no earlier position to compare with, and a zero step would divide by zero
  // in the speed.
  if (placed_ && step > 0) {
    // Height is ignored, so being lifted or dropped does not count as walking.
    float dx = at.x - last_position_.x, dz = at.z - last_position_.z;
    float moved = std::sqrt(dx * dx + dz * dz);
    if (moved > 2.0f) moved = 0;  // a jump to a new place is not a step
    // One step of 0.72 m advances the stride by pi, so a full left-right cycle takes 1.44 m.
    stride_ = std::fmod(stride_ + moved / kStep * kPi, 2 * kPi);
    // At 60 updates a second the smoothing closes about 13% of the gap each time. Its factor is
    // capped at 1 so that a long step cannot overshoot.
    float now = moved / step;
    // Smoothed, so one slow frame does not stop her stride.
    speed_ += (now - speed_) * std::min(1.0f, step * 8);
  }
  placed_ = true;
  last_position_ = at;
  time_ += step;
  // Wrapping keeps the float small enough to still add frame-sized steps accurately.
  if (time_ > 3600) time_ -= 3600;

  float want = 0;
  if (looking && look_at) {
    // In the object's own space +z is straight ahead: a target at (1, 0, 1) gives 45 degrees, and
    // one at (1, 0, 0) gives 90, cut to 70. A target directly above or below has no bearing and
    // leaves zero.
    Vec3 local = object().inverse_transform_point(look_at->position());
    if (local.x * local.x + local.z * local.z > 1e-4f)
      want = std::atan2(local.x, local.z) * 180 / kPi;
    want = std::clamp(want, -70.0f, 70.0f);
    if (want == 0) want = 0.01f;
  }
  // The head eases towards the target, covering a tenth of the remaining angle per update at 60 a
  // second.
  look_ += (want - look_) * std::min(1.0f, step * 6);

  FigureInput in;
  in.motion = figure_motion_named(motion);
  in.speed = speed_;
  in.stride = stride_;
  in.time = time_;
  in.look = looking ? look_ : 0;
  // An animation state that names a pose acts it, over the state's time; a
  // reaction gives way to the legs' walk while she is moving.
  const Animator* anim = object().get<Animator>();
  const AnimState* state = anim && anim->live() ? anim->current() : nullptr;
  // Stays false when no pose is named, and the walk given below is then just a filler that never
  // reaches the input.
  bool known = false;
  FigureMotion acted =
      state && !state->pose.empty() ? figure_motion_named(state->pose, &known) : FigureMotion::walk;
  bool reaction = acted == FigureMotion::startled || acted == FigureMotion::angry;
  if (known && !(reaction && speed_ > kMovingSpeed)) {
    in.motion = acted;
    in.time = anim->state_time();
    // A state without a duration counts as finished at once, which also avoids dividing by zero.
    in.progress = state->duration > 0 ? anim->state_time() / state->duration : 1.0f;
  }
  // Done before the early return below, because the object can tilt or turn while the pose itself
  // stays the same.
  stand_upright(in.motion != FigureMotion::fall);
  FigurePose next = figure_pose(in);
  // A figure standing still is left alone, so a picture that does not change
  // need not be drawn again.
  if (applied_ && same_pose(next, pose_)) return;
  // pose_ changes only together with the joints, so slow drift adds up: 0.03 degrees per update is
  // skipped once and applied the second time, at 0.06.
  pose_ = next;
  applied_ = true;
  apply();
}

void Figure::stand_upright(bool upright) {
  // What tips her object (turned to face something above or below her) does
  // not tip her off her feet; only a fall does.
  Quat want{};
  if (upright) {
    Quat world = object().rotation();
    Vec3 f = world.forward();
    if (f.x * f.x + f.z * f.z > 1e-6f) {
      Quat level = Quat::axis_angle({0, 1, 0}, std::atan2(f.x, f.z) * 180 / kPi);
      // The object's rotation times this one gives `level`, which keeps the heading and drops the
      // tilt. If she faces straight up or down there is no heading, and the identity is kept.
      want = world.conjugate() * level;
    }
  }
  Quat now = upright_->local_rotation();
  float d = std::fabs(now.x - want.x) + std::fabs(now.y - want.y) + std::fabs(now.z - want.z) +
            std::fabs(now.w - want.w);
  // A quaternion and its negative are the same rotation, so the nearer of the two decides whether
  // anything needs writing.
  float flipped = std::fabs(now.x + want.x) + std::fabs(now.y + want.y) +
                  std::fabs(now.z + want.z) + std::fabs(now.w + want.w);
  if (std::min(d, flipped) > 1e-4f) upright_->set_local_rotation(want);
}

void Figure::apply() {
  if (!pelvis_) return;
  // This has to match the scale in build(), or the hips leave the height the legs were made for. A
  // height of 1.4 gives 0.8 and puts the hips at 0.744 when bob is 0.
  float k = height > 0.5f && height < 4 ? height / 1.75f : 1.0f;
  pelvis_->set_local_position({0, (0.93f + pose_.bob) * k, -pose_.back * k});
  torso_->set_local_rotation(Quat::axis_angle({1, 0, 0}, pose_.lean));
  // Pitch is applied inside the yaw, so a turned head nods along the direction it faces.
  head_->set_local_rotation(Quat::axis_angle({0, 1, 0}, pose_.head_yaw) *
                            Quat::axis_angle({1, 0, 0}, pose_.head_pitch));
  for (int side = 0; side < 2; ++side) {
    float out = side == 0 ? -1.0f : 1.0f;
    hip_[side]->set_local_rotation(pitch(pose_.hip[side]));
    // Knees bend the opposite way to hips and elbows, so a positive knee angle takes the shin
    // backwards.
    knee_[side]->set_local_rotation(pitch(-pose_.knee[side]));
    // The extra 6 degrees tilt each arm outwards, away from the body, before it swings.
    shoulder_[side]->set_local_rotation(pitch(pose_.shoulder[side]) *
                                        Quat::axis_angle({0, 0, 1}, 6 * out));
    elbow_[side]->set_local_rotation(pitch(pose_.elbow[side]));
  }
}

}  // namespace ph

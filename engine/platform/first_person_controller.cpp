/*
 * Turns player input into the motion of a physics capsule and the camera on it. tick handles
 * looking, the sneak height of the camera and jump presses, while physics_step probes the ground,
 * changes the velocity and carries out a waiting jump. start must run before both, because it
 * finds the body and capsule and records the camera's pitch and standing height. The two loops
 * share jump_pending_, jumping_ and sneaking_, and both write the walking flag.
 */
#include "engine/platform/first_person_controller.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/input.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene_files/type_builder.hpp"

namespace ph {

void FirstPersonController::set_walking(bool on) {
  if (!foot_key.empty()) store().set_int(foot_key, on ? 1 : 0);
}

PH_DESCRIBE_TYPE(FirstPersonController) {
  t.field("camera", &FirstPersonController::camera);
  t.field("walk_speed", &FirstPersonController::walk_speed);
  t.field("acceleration", &FirstPersonController::acceleration);
  t.field("jump_speed", &FirstPersonController::jump_speed);
  t.field("air_control", &FirstPersonController::air_control);
  t.field("look_limit", &FirstPersonController::look_limit);
  t.field("look_sensitivity", &FirstPersonController::look_sensitivity);
  t.field("invert_y", &FirstPersonController::invert_y);
  t.field("sneak_factor", &FirstPersonController::sneak_factor);
  t.field("sneak_drop", &FirstPersonController::sneak_drop);
  t.field("foot_key", &FirstPersonController::foot_key);
}

// A missing part is only logged: physics_step then returns early without a body, and without a
// capsule the ground probe reports false.
void FirstPersonController::start() {
  body_ = object().get<Rigidbody>();
  capsule_ = object().get<CapsuleCollider>();
  if (!body_ || !capsule_)
    log_warn("player \"", object().path(), "\" needs a Rigidbody and a CapsuleCollider");
  if (camera) {
    pitch_ = camera->local_rotation().to_euler().x;
    eye_height_ = camera->local_position().y;
  }
}

void FirstPersonController::tick() {
  Input& in = engine().input();
  Vec2 look = in.look() * look_sensitivity;
  if (look.x != 0) object().rotate_y(look.x);
  if (look.y != 0 && camera) {
    // Negative pitch looks up, as in look_at, so an upward look is subtracted unless inverted. The
    // sum is kept in pitch_ and clamped there, so pushing past the limit stores nothing to unwind.
    pitch_ = std::clamp(pitch_ + (invert_y ? look.y : -look.y), -look_limit, look_limit);
    camera->set_local_rotation(Quat::euler({pitch_, 0, 0}));
  }
  sneaking_ = in.sneak();
  if (camera) {
    // The head sinks and rises smoothly rather than in one frame.
    Vec3 p = camera->local_position();
    float want = sneaking_ ? eye_height_ - sneak_drop : eye_height_;
    // At 3 units a second the default drop of 0.5 takes about a sixth of a second; the min and max
    // below stop it overshooting.
    float step = 3.0f * static_cast<float>(time().unscaled_delta_time());
    if (std::fabs(want - p.y) > 1e-4f) {
      p.y = want > p.y ? std::min(want, p.y + step) : std::max(want, p.y - step);
      camera->set_local_position(p);
    }
  }
  if (in.jump_down() && !jump_pending_) {
    jump_pending_ = true;
    set_walking(false);
  }
}

bool FirstPersonController::probe_ground() {
  if (!capsule_) return false;
  Vec3 scale = object().lossy_scale();
  float half = 0.5f * capsule_->height * scale.y;
  Vec3 centre = capsule_->world_center();
  // A short ray below the feet, ignoring our own capsule.
  Ray down{centre + Vec3{0, -half + 0.05f, 0}, {0, -1, 0}};
  // The ray starts 0.05 above the feet and is 0.2 long, so ground up to 0.15 below them still
  // counts.
  auto hit = PhysicsWorld::of(scene()).raycast(down, 0.2f, kDefaultRayLayers);
  return hit && &hit->collider->object() != &object() && !hit->collider->is_trigger;
}

void FirstPersonController::physics_step() {
  if (!body_) return;
  grounded_ = probe_ground();
  Vec3 v = body_->velocity();
  double now = time().time();
  // Just after take-off the probe still reaches the floor, so landing also needs 0.2 seconds to
  // pass and the rise to be over.
  if (jumping_ && grounded_ && now - jump_started_ > 0.2 && v.y <= 0.1f) jumping_ = false;

  Vec2 stick = engine().input().move();
  bool moving = std::fabs(stick.x) > FLT_MIN || std::fabs(stick.y) > FLT_MIN;
  if (moving && (grounded_ || air_control)) {
    // Silent in the air from take-off to landing, and silent on tiptoe.
    set_walking(!jumping_ && !sneaking_);
    Quat facing = object().rotation();
    Vec3 fwd = facing.forward();
    Vec3 right = facing.right();
    fwd.y = right.y = 0;
    fwd = normalized(fwd);
    right = normalized(right);
    Vec3 wish = right * stick.x + fwd * stick.y;
    // A full diagonal of (1, 1) is cut to length 1, while a half push keeps its half speed.
    if (length(wish) > 1) wish = normalized(wish);
    Vec3 target = wish * (sneaking_ ? walk_speed * sneak_factor : walk_speed);
    Vec3 horizontal{v.x, 0, v.z};
    Vec3 change = target - horizontal;
    float max_change = acceleration * static_cast<float>(time().fixed_delta_time());
    // With acceleration 30 and a step of 0.02 seconds, the velocity changes by at most 0.6 a step,
    // so reaching 4 from rest takes seven steps.
    if (length(change) > max_change) change = normalized(change) * max_change;
    body_->set_use_gravity(true);
    body_->set_velocity({v.x + change.x, v.y, v.z + change.z});
    if (grounded_ && length(wish) > 0.1f) step_up(normalized(wish));
  }
  if (!moving && grounded_ && !jumping_) {
    // Feet on the ground and no stick: brake, as shoes do.
    Vec3 cur = body_->velocity();
    Vec3 horizontal{cur.x, 0, cur.z};
    float speed = length(horizontal);
    float brake = acceleration * static_cast<float>(time().fixed_delta_time());
    // At speed 3 with a brake of 0.6 the factor is 0.8, leaving 2.4. Anything at or below the
    // brake becomes zero, which also avoids dividing by zero.
    Vec3 slowed = speed > brake ? horizontal * ((speed - brake) / speed) : Vec3{};
    body_->set_velocity({slowed.x, cur.y, slowed.z});
  }
  if (grounded_ && jump_pending_) {
    body_->set_use_gravity(true);
    Vec3 now_v = body_->velocity();
    body_->set_velocity({now_v.x, jump_speed, now_v.z});
    jumping_ = true;
    jump_started_ = now;
    // The walking branch above may have set the flag in this same step.
    set_walking(false);
  }
  if (grounded_ && !jumping_ && !moving && length(body_->velocity()) < 1.0f) {
    // Resting on the ground, also on the stairs, without sliding down them.
    body_->put_to_rest();
    // Gravity stays off until the stick moves, a jump starts or the ground is gone.
    body_->set_use_gravity(false);
    set_walking(false);
  } else if (!grounded_) {
    body_->set_use_gravity(true);
  }
  // Cleared in the air too, so a press there is not saved for the landing.
  jump_pending_ = false;
}

void FirstPersonController::step_up(Vec3 direction) {
  if (!capsule_) return;
  // A low step ahead (a riser, a door sill): blocked at the ankles, free at
  // the step's height, with a floor on top. Lift the body onto it, as shoes
  // do on stairs, instead of stopping dead.
  PhysicsWorld& physics = PhysicsWorld::of(scene());
  float radius = capsule_->radius * std::fabs(object().lossy_scale().x);
  Vec3 feet = capsule_->world_center() -
              Vec3{0, 0.5f * capsule_->height * std::fabs(object().lossy_scale().y), 0};
  float reach = radius + 0.15f;
  auto solid = [&](Vec3 from) {
    auto hit = physics.raycast({from, direction}, reach);
    return hit && !hit->collider->is_trigger && &hit->collider->object() != &object();
  };
  if (!solid(feet + Vec3{0, 0.08f, 0})) return;
  if (solid(feet + Vec3{0, kMaxStep + 0.05f, 0})) return;  // a wall, not a step
  Vec3 above = feet + direction * reach + Vec3{0, kMaxStep + 0.05f, 0};
  // Cast from beyond the riser down to foot level, so the hit gives the height of the step's top.
  auto top = physics.raycast({above, {0, -1, 0}}, kMaxStep + 0.05f);
  if (!top || top->collider->is_trigger) return;
  float rise = top->point.y - feet.y;
  if (rise <= 0.02f || rise > kMaxStep) return;
  // A rise of 0.2 lifts the body by 0.22 and moves it 0.05 forward; direction must have unit
  // length for that.
  object().set_position(object().position() + Vec3{0, rise + 0.02f, 0} + direction * 0.05f);
}

void FirstPersonController::look_at(Vec3 point) {
  Vec3 eye = camera ? camera->position() : object().position();
  Vec3 d = point - eye;
  float yaw = std::atan2(d.x, d.z) * kRadToDeg;
  float flat = std::sqrt(d.x * d.x + d.z * d.z);
  float pitch = -std::atan2(d.y, flat) * kRadToDeg;
  object().set_rotation(Quat::euler({0, yaw, 0}));
  // Stored as well as applied, so the next look input continues from here. A point straight
  // overhead gives -90, held to -85 by the default limit.
  pitch_ = std::clamp(pitch, -look_limit, look_limit);
  if (camera) camera->set_local_rotation(Quat::euler({pitch_, 0, 0}));
}

}  // namespace ph

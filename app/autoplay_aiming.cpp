// Looking and aiming, as a hand on the look area would.
#include "app/autoplay_bot.hpp"

#include <algorithm>

#include "engine/core/camera.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/platform/first_person_controller.hpp"

namespace ph::app {
namespace {

// Turns the player's view through look input, at a limited speed, and tests by ray what the view
// is on. turn_toward() converts a point to yaw and pitch for turn_to(), which wraps the yaw
// difference to the short way round: 350 degrees becomes -10. aimed_at() checks the real view,
// while sees_from() checks a spot the player has yet to reach.
float wrap_degrees(float a) {
  return std::remainder(a, 360.0f);
}

}  // namespace

bool Autoplay::Bot::turn_to(float yaw, float pitch) {
  float dyaw = wrap_degrees(yaw - yaw_of(player_->object().forward()));
  float dpitch = std::clamp(pitch, -player_->look_limit, player_->look_limit) - player_->pitch();
  float size = std::hypot(dyaw, dpitch);
  float most = settings_.turn_rate * static_cast<float>(dt_);
  // Both angles shrink by one factor, which keeps the direction. At 240 degrees a second and 1/60
  // s the cap is 4, so 30 and 40 (size 50) become 2.4 and 3.2.
  if (size > most) {
    dyaw *= most / size;
    dpitch *= most / size;
  }
  float sensitivity = player_->look_sensitivity != 0 ? player_->look_sensitivity : 1.0f;
  // Up on the look area lowers the pitch angle, unless the player inverted it.
  float up = player_->invert_y ? dpitch : -dpitch;
  if (dyaw != 0 || up != 0) engine_.input().add_look({dyaw / sensitivity, up / sensitivity});
  // size is the angle before this frame's turn, so a large turn reports true on a later call.
  return size < 0.3f;
}

bool Autoplay::Bot::turn_toward(Vec3 point) {
  Vec3 eye = player_->camera ? player_->camera->position() : feet() + Vec3{0, 1.6f, 0};
  Vec3 d = point - eye;
  float pitch = -std::atan2(d.y, length(flat(d))) * kRadToDeg;
  return turn_to(yaw_of(d), pitch);
}

bool Autoplay::Bot::aimed_at(const SceneObject& o) {
  Camera* camera = main_camera(scene());
  if (!camera) return false;
  auto hit = PhysicsWorld::of(scene()).raycast(camera->viewport_ray({0.5f, 0.5f}), kReach);
  return hit && &hit->collider->object() == &o;
}

bool Autoplay::Bot::sees_from(Vec3 feet_at, const SceneObject& o, Vec3 point) {
  float eye_height = player_->camera ? player_->camera->local_position().y : 1.6f;
  Vec3 eye = feet_at + Vec3{0, eye_height, 0};
  Vec3 to = point - eye;
  float d = length(to);
  if (d > kReach - 0.1f) return false;
  // The ray runs 0.5 past the point, so a surface slightly behind it still counts.
  auto hit = PhysicsWorld::of(scene()).raycast({eye, normalized(to)}, d + 0.5f);
  return hit && &hit->collider->object() == &o;
}

std::string Autoplay::Bot::in_sight() {
  Camera* camera = main_camera(scene());
  if (!camera) return "the player's view is off";
  auto hit = PhysicsWorld::of(scene()).raycast(camera->viewport_ray({0.5f, 0.5f}), kReach);
  if (!hit) return "the ray meets nothing within " + one_decimal(kReach) + " units";
  return "the ray meets \"" + hit->collider->object().path() + "\" at " +
         one_decimal(hit->distance) + " units";
}

}  // namespace ph::app

#include "game/characters/teacher_ai.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/log.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene_files/type_builder.hpp"

namespace ph {

PH_DESCRIBE_TYPE(TeacherAI) {
  t.field("waypoints", &TeacherAI::waypoints);
  t.field("target", &TeacherAI::target);
  t.field("attack", &TeacherAI::attack);
  t.field("walk_speed", &TeacherAI::walk_speed);
  t.field("run_speed", &TeacherAI::run_speed);
  t.field("view_distance", &TeacherAI::view_distance);
  t.field("view_angle", &TeacherAI::view_angle);
  t.field("hearing_radius", &TeacherAI::hearing_radius);
  t.field("reach", &TeacherAI::reach);
  t.field("eye_height", &TeacherAI::eye_height);
  t.field("search_time", &TeacherAI::search_time);
  t.field("pause_at_waypoint", &TeacherAI::pause_at_waypoint);
  t.field("foot_key", &TeacherAI::foot_key);
  t.field("signal_key", &TeacherAI::signal_key);
}

PH_DESCRIBE_TYPE(TeacherAttack) {
  t.field("teacher", &TeacherAttack::teacher);
  t.field("signal_key", &TeacherAttack::signal_key);
}

namespace {
constexpr float kArrive = 0.35f;
constexpr double kRepathEvery = 0.5;

float flat_distance(Vec3 a, Vec3 b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

const char* TeacherAI::mode_name() const {
  switch (mode_) {
    case Mode::patrol:
      return "patrol";
    case Mode::chase:
      return "chase";
    case Mode::search:
      return "search";
    case Mode::attack:
      return "attack";
  }
  return "?";
}

bool TeacherAI::frozen() const {
  return engine().flag(kTeacherFrozenFlag);
}

void TeacherAI::start() {
  log_info("teacher: awake, ", signal_key, " = ", store().get_int(signal_key));
  if (attack) attack->set_active(false);
  if (!waypoints.empty()) set_destination(waypoints[0]->position());
}

bool TeacherAI::sees_target() const {
  if (!target || !target->active_in_scene()) return false;
  Vec3 eye = object().position() + Vec3{0, eye_height, 0};
  Vec3 aim = target->position() + Vec3{0, 1.0f, 0};
  Vec3 to = aim - eye;
  float dist = length(to);
  if (dist > view_distance) return false;
  // Close enough to touch: nothing can stand between them.
  if (flat_distance(aim, eye) < 0.9f && std::fabs(to.y) < 1.5f) return true;
  Vec3 fwd = object().forward();
  float cos_angle = dot(normalized(Vec3{to.x, 0, to.z}), normalized(Vec3{fwd.x, 0, fwd.z}));
  if (cos_angle < std::cos(view_angle * 0.5f * kDegToRad) && dist > reach) return false;
  // Line of sight: the first thing the ray meets, starting outside her own body.
  Vec3 dir = to / dist;
  Ray ray{eye + dir * 0.4f, dir};
  auto hit = PhysicsWorld::of(scene()).raycast(ray, dist, kDefaultRayLayers);
  if (!hit) return true;
  const SceneObject* o = &hit->collider->object();
  return o == target || o->is_descendant_of(*target);
}

bool TeacherAI::hears_target() const {
  if (!target || !target->active_in_scene()) return false;
  if (store().get_int(foot_key) != 1) return false;
  Vec3 d = target->position() - object().position();
  return std::fabs(d.y) < 2.5f && length(d) <= hearing_radius;
}

void TeacherAI::set_destination(Vec3 where) {
  destination_ = where;
  has_destination_ = true;
  path_.clear();
  path_index_ = 0;
  const NavMesh* mesh = Navigation::of(scene()).mesh();
  if (mesh && mesh->find_path(object().position(), where, path_)) {
    path_index_ = path_.size() > 1 ? 1 : 0;
    return;
  }
  // No mesh or no path: head straight there.
  path_ = {object().position(), where};
  path_index_ = 1;
}

void TeacherAI::tick() {
  if (frozen() || !target) return;
  double now = time().time();
  bool sees = sees_target();
  bool hears = hears_target();
  float dist = target ? flat_distance(target->position(), object().position()) : 1e9f;
  float dy = target ? std::fabs(target->position().y - object().position().y) : 1e9f;

  if ((sees || hears) && dist <= reach && dy < 1.6f) {
    if (mode_ != Mode::attack) {
      mode_ = Mode::attack;
      if (attack) attack->set_active(true);
    }
    return;
  }
  if (mode_ == Mode::attack) {
    if (attack) attack->set_active(false);
    mode_ = Mode::chase;
  }
  if (sees || hears) {
    last_known_ = target->position();
    if (mode_ != Mode::chase || now >= repath_at_) {
      mode_ = Mode::chase;
      set_destination(last_known_);
      repath_at_ = now + kRepathEvery;
    }
    return;
  }
  if (mode_ == Mode::chase) {
    // Lost him: go to where he was and look about.
    mode_ = Mode::search;
    set_destination(last_known_);
    mode_until_ = 0;
    return;
  }
  if (mode_ == Mode::search) {
    bool there = !has_destination_ || flat_distance(object().position(), destination_) < kArrive;
    if (there && mode_until_ == 0) mode_until_ = now + search_time;
    if (there && now >= mode_until_ && mode_until_ > 0) {
      mode_ = Mode::patrol;
      mode_until_ = 0;
      if (!waypoints.empty()) set_destination(waypoints[next_waypoint_]->position());
    }
    return;
  }
  // Patrol: from waypoint to waypoint, with a short pause at each.
  if (waypoints.empty()) return;
  if (!has_destination_ && now >= mode_until_) {
    next_waypoint_ = (next_waypoint_ + 1) % waypoints.size();
    set_destination(waypoints[next_waypoint_]->position());
  }
}

void TeacherAI::face(Vec3 point, float dt) {
  Vec3 d = point - object().position();
  d.y = 0;
  if (length(d) < 1e-3f) return;
  Quat want = Quat::look_rotation(d);
  // Turn quickly but not in one step, so the view cone sweeps.
  Vec3 cur = object().forward();
  float yaw_now = std::atan2(cur.x, cur.z);
  float yaw_want = std::atan2(d.x, d.z);
  float diff = std::remainder(yaw_want - yaw_now, 2 * kPi);
  float step = 6.0f * dt;
  if (std::fabs(diff) <= step) {
    object().set_rotation(want);
    return;
  }
  float yaw = yaw_now + (diff > 0 ? step : -step);
  object().set_rotation(Quat::axis_angle({0, 1, 0}, yaw * kRadToDeg));
}

void TeacherAI::move_along_path(float speed, float dt) {
  if (!has_destination_ || path_index_ >= path_.size()) {
    has_destination_ = false;
    return;
  }
  Vec3 pos = object().position();
  float budget = speed * dt;
  while (budget > 0 && path_index_ < path_.size()) {
    Vec3 goal = path_[path_index_];
    Vec3 d = goal - pos;
    float len = length(d);
    if (len <= budget) {
      pos = goal;
      budget -= len;
      ++path_index_;
    } else {
      pos = pos + d * (budget / len);
      budget = 0;
    }
  }
  if (path_index_ < path_.size()) face(path_[path_index_], dt);
  object().set_position(pos);
  if (path_index_ >= path_.size()) has_destination_ = false;
}

void TeacherAI::physics_step() {
  if (frozen()) return;
  float dt = static_cast<float>(time().fixed_delta_time());
  switch (mode_) {
    case Mode::attack:
      // She lunges at him until their bodies meet.
      if (target) {
        Vec3 to = target->position() - object().position();
        to.y = 0;
        float gap = length(to);
        if (gap > 0.5f)
          object().set_position(object().position() +
                                to * (std::min(gap - 0.5f, run_speed * dt) / gap));
        face(target->position(), dt);
      }
      break;
    case Mode::chase:
      move_along_path(run_speed, dt);
      break;
    case Mode::search:
      if (has_destination_) {
        move_along_path(walk_speed, dt);
      } else {
        object().rotate_y(60 * dt);  // looks about
      }
      break;
    case Mode::patrol: {
      bool was_moving = has_destination_;
      move_along_path(walk_speed, dt);
      if (was_moving && !has_destination_) mode_until_ = time().time() + pause_at_waypoint;
      break;
    }
  }
}

void TeacherAttack::on_enable() {
  if (teacher) teacher->raise_attack_flag();
  store().set_int(signal_key, 1);
}

}  // namespace ph

/*
 * Moves an object along positions copied from its waypoints. The first on_enable() runs begin(),
 * which fills path_ once; begun_ keeps later switching on from restarting the walk. update() then
 * heads for path_[next_], and arrive() picks the next target or sets finished_.
 */
#include "engine/anim/path_follower.hpp"

#include <cmath>

#include "engine/anim/tween.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/scene_files/type_builder.hpp"

namespace ph {

PH_DESCRIBE_TYPE(PathFollower) {
  t.field("waypoints", &PathFollower::waypoints);
  t.field("speed", &PathFollower::speed);
  t.field("loop", &PathFollower::loop);
  t.field("face_forward", &PathFollower::face_forward);
  t.field("start_at_first", &PathFollower::start_at_first);
}

void PathFollower::on_attach() {
  scene().add_updatable(this);
}

void PathFollower::on_enable() {
  if (!begun_) begin();
}

bool PathFollower::paused() const {
  const Tween* t = object().get<Tween>();
  return t && !t->enabled();
}

bool PathFollower::moving() const {
  return live() && begun_ && !finished_ && !paused();
}

void PathFollower::begin() {
  begun_ = true;
  path_.clear();
  for (const SceneObject* w : waypoints) {
    if (w)
      path_.push_back(w->position());
    else
      log_warn("path follower \"", object().path(), "\": a waypoint is missing; skipped");
  }
  loop_length_ = 0;
  // The modulo adds the leg from last to first: points at 0, 3 and 5 on one axis give 3 + 2 + 5 =
  // 10.
  for (std::size_t i = 0; i < path_.size(); ++i)
    loop_length_ += distance(path_[i], path_[(i + 1) % path_.size()]);
  next_ = 0;
  // An empty path must count as finished, since update() indexes path_ unchecked.
  finished_ = path_.empty();
  if (start_at_first && !path_.empty()) {
    object().set_position(path_[0]);
    arrive();
  }
}

// The object stands on waypoint next_; aim at the one after it.
void PathFollower::arrive() {
  if (next_ + 1 < path_.size())
    ++next_;
  else if (loop)
    next_ = 0;
  else
    finished_ = true;
}

void PathFollower::update(double dt, double) {
  if (finished_ || paused() || !(speed > 0)) return;
  float left = speed * static_cast<float>(dt);
  Vec3 at = object().position();
  Vec3 heading{};
  // Each pass either uses up the step or lands on a waypoint; whole laps of
  // a looping path are dropped so a long step cannot spin here.
  while (left > 0 && !finished_) {
    Vec3 target = path_[next_];
    Vec3 to = target - at;
    float gap = length(to);
    // A waypoint already underfoot gives no direction, so the previous leg's heading is kept.
    if (gap > 1e-6f) heading = to;
    if (gap > left) {
      at += to * (left / gap);
      break;
    }
    at = target;
    left -= gap;
    arrive();
    if (loop) {
      // With all waypoints in one spot no pass would use up the step.
      if (loop_length_ <= 1e-6f) break;
      // A whole lap ends where it began: with a lap of 10, 23 left becomes 3.
      left = std::fmod(left, loop_length_);
    }
  }
  object().set_position(at);
  if (face_forward) {
    Vec3 flat{heading.x, 0, heading.z};
    if (length(flat) > 1e-6f) object().set_rotation(Quat::look_rotation(flat));
  }
}

}  // namespace ph

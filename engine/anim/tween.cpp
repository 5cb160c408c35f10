#include "engine/anim/tween.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/scene_files/type_builder.hpp"

namespace ph {

PH_DESCRIBE_TYPE(Tween) {}

namespace {

bool valid_axis(int axis) {
  return axis >= 0 && axis < 3;
}

// Cubic ease-out: quick at first, settling gently on the target.
float ease_out(double u) {
  double rest = 1.0 - u;
  return static_cast<float>(1.0 - rest * rest * rest);
}

}  // namespace

Tween& Tween::on(SceneObject& o) {
  if (auto* t = o.get<Tween>()) return *t;
  return o.add<Tween>();
}

void Tween::on_attach() {
  scene().add_updatable(this);
}

void Tween::move_local(int axis, float target, float duration) {
  if (!valid_axis(axis)) {
    log_warn("tween \"", object().path(), "\": no axis ", axis);
    return;
  }
  Run& run = runs_[static_cast<std::size_t>(axis)];
  if (!(duration > 0)) {
    run.active = false;
    set_coordinate(axis, target);
    return;
  }
  run = Run{true, object().local_position()[axis], target, duration, 0};
}

bool Tween::busy(int axis) const {
  return valid_axis(axis) && runs_[static_cast<std::size_t>(axis)].active;
}

void Tween::update(double dt, double) {
  for (int axis = 0; axis < 3; ++axis) {
    Run& run = runs_[static_cast<std::size_t>(axis)];
    if (!run.active) continue;
    run.elapsed += dt;
    // Frame times summed in floating point can fall a hair short of the
    // duration; that last hair still counts as the end.
    if (run.elapsed >= run.duration - 1e-9) {
      run.active = false;
      set_coordinate(axis, run.target);
      continue;
    }
    double u = std::clamp(run.elapsed / run.duration, 0.0, 1.0);
    set_coordinate(axis, run.from + (run.target - run.from) * ease_out(u));
  }
}

void Tween::set_coordinate(int axis, float value) {
  Vec3 p = object().local_position();
  p[axis] = value;
  object().set_local_position(p);
}

}  // namespace ph

namespace ph {
float Tween::target(int axis) const {
  return axis >= 0 && axis < 3 ? runs_[static_cast<std::size_t>(axis)].target : 0.0f;
}
}  // namespace ph

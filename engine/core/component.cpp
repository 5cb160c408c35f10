/*
 * Keeps a component's live state in step with its own switch, its object and its scene, calling a
 * hook only when that state flips.
 */
#include "engine/core/component.hpp"

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"

namespace ph {

Scene& Component::scene() const {
  return object_->scene();
}
Engine& Component::engine() const {
  return object_->scene().engine();
}

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  refresh_live();
}

void Component::refresh_live() {
  bool now = enabled_ && object_->active_in_scene() && object_->scene().awake();
  if (now == live_) return;
  // Stored before the hooks run, so live() already gives the new state inside them.
  live_ = now;
  if (now) {
    object_->scene().component_went_live(*this);
    on_enable();
  } else {
    on_disable();
  }
}

}  // namespace ph

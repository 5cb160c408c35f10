#include "engine/anim/animator.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene_files/type_registry.hpp"

namespace ph {

PH_REGISTER_TYPE(Animator) {
  t.field("states", &Animator::states);
  t.field("default_state", &Animator::default_state);
}

bool Animator::has_state(std::string_view state) const {
  for (const auto& s : states)
    if (s == state) return true;
  return false;
}

void Animator::play(std::string_view state) {
  if (!has_state(state)) {
    log_warn("animator \"", object().path(), "\": no state \"", state, "\"");
    return;
  }
  last_state_ = std::string(state);
}

void Animator::on_enable() {
  if (!default_state.empty()) play(default_state);
}

}  // namespace ph

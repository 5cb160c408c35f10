/*
 * Forwards a script's requests to its scene or engine, and gives each routine the owner that
 * decides when it is stopped.
 */
#include "engine/core/script.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"

namespace ph {

void Script::start_routine(Routine routine) {
  if (!object().active_in_scene()) {
    log_warn("routine: not started, \"", object().name(), "\" (", type_name(),
             ") is not active in the scene");
    return;
  }
  scene().routines().start(std::move(routine), this);
}

// With a null owner, stop_routines() and deactivation pass the routine by. It may still refer to
// this script, since the scene stops its routines before destroying its objects.
void Script::start_scene_routine(Routine routine) {
  scene().routines().start(std::move(routine), nullptr);
}

void Script::stop_routines() {
  scene().routines().stop_owned_by(this);
}

KeyValueStore& Script::store() const {
  return engine().store();
}
const Time& Script::time() const {
  return engine().time();
}
// Changes the one clock of the whole engine; a negative or non-finite scale is refused there and
// the old one stays.
void Script::set_time_scale(double scale) const {
  engine().time().set_time_scale(scale);
}
SceneObject* Script::find(std::string_view name) const {
  return scene().find(name);
}
SceneObject* Script::find_with_tag(std::string_view tag) const {
  return scene().find_with_tag(tag);
}
// The name is copied, so the caller's text need not last until the load at the end of the frame.
void Script::load_scene(std::string_view name) const {
  engine().request_load(std::string(name));
}
void Script::load_scene(int build_index) const {
  engine().request_load(build_index);
}
int Script::scene_build_index() const {
  return scene().build_index();
}
AdDisplayService& Script::ad_display() const {
  return engine().ad_display();
}
RewardedVideoService& Script::rewarded_video() const {
  return engine().rewarded_video();
}
std::chrono::system_clock::time_point Script::utc_now() const {
  return engine().wall_clock_now();
}
bool Script::open_url(std::string_view url) const {
  return engine().open_url(url);
}

}  // namespace ph

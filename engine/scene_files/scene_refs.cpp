/*
 * Translates between objects and the text that scene files use for them. A reference with a '/' is
 * looked up as a path and any other as a plain name; either way it must match exactly one object,
 * or the caller gets null and a reason.
 */
#include "engine/scene_files/scene_refs.hpp"

#include "engine/core/scene.hpp"

namespace ph {

SceneObject* resolve_scene_ref(const Scene& scene, std::string_view ref, std::string& err) {
  if (ref.empty()) {
    err = "empty reference";
    return nullptr;
  }
  if (ref.find('/') != std::string_view::npos) {
    auto all = scene.find_path_all(ref);
    if (all.empty()) {
      err = "no object at path \"" + std::string(ref) + "\"";
      return nullptr;
    }
    if (all.size() > 1) {
      err = "path \"" + std::string(ref) + "\" matches " + std::to_string(all.size()) +
            " objects; give a longer path";
      return nullptr;
    }
    return all.front();
  }
  std::size_t n = scene.count_named(ref);
  if (n == 0) {
    err = "no object named \"" + std::string(ref) + "\"";
    return nullptr;
  }
  if (n > 1) {
    err = "\"" + std::string(ref) + "\" names " + std::to_string(n) +
          " objects; give a path such as \"parent/" + std::string(ref) + "\"";
    return nullptr;
  }
  // The count is exactly one here, so there is no choice between matches.
  return scene.find_any(ref);
}

std::string scene_ref_of(const SceneObject& object) {
  return object.scene().count_named(object.name()) == 1 ? object.name() : object.path();
}

}  // namespace ph

#pragma once
// References to objects as scene files spell them: a name where it is the
// only object of that name, else a path ("parent/child"). The loader reads
// them while it builds a scene; tools read and write them on a live one.
#include <string>
#include <string_view>

#include "engine/scene_files/field_codec_fwd.hpp"

namespace ph {

class Scene;

// The object `ref` names, active or not; null with `error` when it names
// none or more than one.
SceneObject* resolve_scene_ref(const Scene& scene, std::string_view ref, std::string& error);

// How a scene file names `object`: its name, or its path where names repeat.
std::string scene_ref_of(const SceneObject& object);

// Resolves references against a scene that is already built.
class SceneRefResolver : public RefResolver {
 public:
  explicit SceneRefResolver(const Scene& scene) : scene_(scene) {}
  SceneObject* object(std::string_view ref, std::string& error) override {
    return resolve_scene_ref(scene_, ref, error);
  }

 private:
  const Scene& scene_;
};

}  // namespace ph

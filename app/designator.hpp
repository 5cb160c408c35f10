#pragma once
// Object designators of the scenario language:
//   name              the active object of that name, else any of that name
//   @Type             the object carrying the first script of type Type
//   @Type.field       the object held in that field of that script
//   @Type.field[i]    element i of an array field
//   tagged:TAG        the first active object with that tag
#include <string>
#include <string_view>

namespace ph {
class Scene;
class SceneObject;
}  // namespace ph

namespace ph::app {

// Null when nothing matches; `error` is set only for a malformed designator.
SceneObject* resolve_designator(Scene* scene, std::string_view des, std::string& error);

}  // namespace ph::app

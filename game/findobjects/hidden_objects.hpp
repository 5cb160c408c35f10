#pragma once
// The eleven objects of the find-objects mode, in hint order: the scene
// object's name, the code the probe writes, the checklist icon it lights,
// the found flag, the hint and the marker a hint lights.
#include <span>
#include <string_view>

namespace ph {
class SceneObject;
}

namespace game {

class findobjectraycaste;

struct HiddenObject {
  std::string_view name;
  std::string_view code;  // written to "Trap"
  std::string_view icon;
  bool findobjectraycaste::*found;
  std::string_view hint;
  ph::SceneObject* findobjectraycaste::*marker;
};

std::span<const HiddenObject> hidden_objects();
// The row of that object name or code; null when none.
const HiddenObject* hidden_object_named(std::string_view name);
const HiddenObject* hidden_object_coded(std::string_view code);

}  // namespace game

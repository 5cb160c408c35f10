/*
 * Turns the text that names an object into the object itself. Tags and plain names go straight to
 * the scene; a designator starting with @ is cut into type, field and index, checked against the
 * type registry, and only then looked up among the scene's objects. Text that cannot be right sets
 * the error, while a mere miss returns null and leaves it alone.
 */
#include "app/designator.hpp"

#include <charconv>
#include <optional>

#include "engine/core/scene.hpp"
#include "engine/scene_files/type_registry.hpp"

namespace ph::app {

SceneObject* resolve_designator(Scene* scene, std::string_view des, std::string& error) {
  if (des.empty()) {
    error = "empty object designator";
    return nullptr;
  }
  if (des.starts_with("tagged:")) return scene ? scene->find_with_tag(des.substr(7)) : nullptr;
  if (!des.starts_with("@")) {
    if (!scene) return nullptr;
    if (SceneObject* o = scene->find(des)) return o;
    return scene->find_any(des);
  }
  std::string_view rest = des.substr(1);
  std::string_view type = rest;
  std::string_view field;
  std::optional<std::size_t> index;
  if (auto dot = rest.find('.'); dot != std::string_view::npos) {
    type = rest.substr(0, dot);
    field = rest.substr(dot + 1);
    if (auto open = field.find('['); open != std::string_view::npos) {
      if (field.back() != ']') {
        error = "malformed index in \"" + std::string(des) + "\"";
        return nullptr;
      }
      // For items[3] the bracket is at 5 and the size is 8, so 8 - 5 - 2 = 1 character is taken.
      std::string_view digits = field.substr(open + 1, field.size() - open - 2);
      std::size_t i = 0;
      auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
      // An empty index fails in from_chars, and one such as 3x leaves ptr short of the end.
      if (ec != std::errc() || ptr != digits.data() + digits.size()) {
        error = "malformed index in \"" + std::string(des) + "\"";
        return nullptr;
      }
      index = i;
      field = field.substr(0, open);
    }
  }
  const TypeInfo* info = TypeRegistry::instance().find(type);
  if (!info) {
    error = "unknown type \"" + std::string(type) + "\" in \"" + std::string(des) + "\"";
    return nullptr;
  }
  const FieldInfo* f = field.empty() ? nullptr : info->field(field);
  if (!field.empty() && (!f || !f->get_object)) {
    error = std::string(type) + " has no reference field \"" + std::string(field) + "\"";
    return nullptr;
  }
  // Tested this late so that a wrong type or field is reported even without a scene.
  if (!scene) return nullptr;
  Component* script = nullptr;
  for (const auto& o : scene->objects()) {
    if ((script = o->get(type))) break;
  }
  if (field.empty()) return script ? &script->object() : nullptr;
  return script ? f->get_object(*script, index) : nullptr;
}

}  // namespace ph::app

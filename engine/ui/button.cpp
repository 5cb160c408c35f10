/*
 * Runs a button's bindings on a click and converts them between JSON and memory. Reading checks a
 * binding against the type registry and its target object, then keeps the operation pointer, so
 * click() needs no lookup of the operation by name. The target component is looked up again at
 * each click. click() does not ask pressable() itself.
 */
#include "engine/ui/button.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene_files/field_codec.hpp"
#include "engine/scene_files/type_registry.hpp"
#include "engine/ui/canvas.hpp"

namespace ph {

bool Button::pressable() const {
  return live() && interactable && ui_visible(object());
}

void Button::click() {
  // Copy: an operation may load a scene or change this button's bindings.
  std::vector<ButtonBinding> bindings = on_click;
  for (const auto& b : bindings) {
    // An unfilled binding is skipped silently; a component that is gone is logged, and the
    // remaining bindings still run.
    if (!b.object || !b.op) continue;
    Component* target = b.object->get(b.script);
    if (!target) {
      log_warn("button \"", object().path(), "\": \"", b.object->path(), "\" has no ", b.script);
      continue;
    }
    b.op->call(*target, b.arg.value_or(0));
  }
}

bool Button::bound_to(std::string_view script, std::string_view operation,
                      std::optional<int> arg) const {
  // Without `arg` the int is ignored; with 3, only a binding holding 3 matches, since an empty
  // optional never equals a value.
  for (const auto& b : on_click)
    if (b.script == script && b.operation == operation && (!arg || b.arg == arg)) return true;
  return false;
}

std::string FieldCodec<ButtonBinding>::read(const nlohmann::json& j, RefResolver& r,
                                            ButtonBinding& out) {
  if (!j.is_object()) return "expected " + expected() + ", got " + describe_json(j);
  for (const auto& [key, value] : j.items())
    if (key != "object" && key != "script" && key != "operation" && key != "int")
      return "unknown key \"" + key + "\" in a button binding";
  if (!j.contains("object") || !j.contains("script") || !j.contains("operation"))
    return "a button binding needs \"object\", \"script\" and \"operation\"";
  // Filled locally and moved to `out` at the end, so an error leaves `out` untouched. An empty
  // return string means success.
  ButtonBinding b;
  if (std::string err = FieldCodec<SceneObject*>::read(j["object"], r, b.object); !err.empty())
    return "object: " + err;
  if (!b.object) return "object: a button binding needs an object";
  if (!j["script"].is_string() || !j["operation"].is_string())
    return "\"script\" and \"operation\" must be strings";
  b.script = j["script"].get<std::string>();
  b.operation = j["operation"].get<std::string>();
  const TypeInfo* type = TypeRegistry::instance().find(b.script);
  if (!type) return "unknown script type \"" + b.script + "\"";
  b.op = type->operation(b.operation);
  if (!b.op) return b.script + " has no operation \"" + b.operation + "\"";
  // The target's component must already exist when its binding is read.
  if (!b.object->get(b.script)) return "object \"" + b.object->path() + "\" has no " + b.script;
  // "int" must be present exactly when the operation takes one; either mismatch is an error.
  if (j.contains("int")) {
    if (!b.op->takes_int) return b.script + "." + b.operation + " takes no int";
    std::int32_t v = 0;
    if (std::string err = FieldCodec<std::int32_t>::read(j["int"], r, v); !err.empty())
      return "int: " + err;
    b.arg = v;
  } else if (b.op->takes_int) {
    return b.script + "." + b.operation + " needs an \"int\"";
  }
  out = std::move(b);
  return {};
}

nlohmann::json FieldCodec<ButtonBinding>::write(const ButtonBinding& b) {
  nlohmann::json j = {{"object", FieldCodec<SceneObject*>::write(b.object)},
                      {"script", b.script},
                      {"operation", b.operation}};
  // Left out when unset, because read() rejects "int" for an operation that takes none.
  if (b.arg) j["int"] = *b.arg;
  return j;
}

}  // namespace ph

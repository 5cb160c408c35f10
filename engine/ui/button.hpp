#pragma once
// A pressable button. A press runs its bindings in order: each calls one
// operation of a script on a target object, with an optional int.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/scene_files/field_codec_fwd.hpp"

namespace ph {

struct OperationInfo;

struct ButtonBinding {
  SceneObject* object = nullptr;
  std::string script;
  std::string operation;
  std::optional<int> arg;
  const OperationInfo* op = nullptr;
};

class Button : public Component {
  PH_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<ButtonBinding> on_click;

  // Active, enabled, interactable and on a canvas that is on.
  bool pressable() const;
  // Runs the bindings, whatever the button's state (callers test pressable()).
  void click();
  bool bound_to(std::string_view script, std::string_view operation,
                std::optional<int> arg = std::nullopt) const;
};

template <>
struct FieldCodec<ButtonBinding> {
  static constexpr bool is_reference = true;
  static std::string expected() {
    return "{\"object\": name, \"script\": type, \"operation\": name, \"int\": optional number}";
  }
  static std::string read(const nlohmann::json& j, RefResolver& r, ButtonBinding& out);
  static nlohmann::json write(const ButtonBinding& b);
  static SceneObject* object(const ButtonBinding& b, std::optional<std::size_t>) {
    return b.object;
  }
};

}  // namespace ph

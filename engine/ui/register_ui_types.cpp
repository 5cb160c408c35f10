/*
 * Passes each UI component type to the caller's registry, keeping no state of its own.
 */
#include "engine/ui/register_ui_types.hpp"

#include "engine/scene_files/type_registry.hpp"

namespace ph {

void register_ui_types(TypeRegistry& types) {
  PH_ADD_TYPE(types, RectTransform);
  PH_ADD_TYPE(types, Canvas);
  PH_ADD_TYPE(types, Image);
  PH_ADD_TYPE(types, TextLabel);
  PH_ADD_TYPE(types, Button);
}

}  // namespace ph

/*
 * Registers FirstPersonController with the given type registry through the PH_ADD_TYPE macro.
 */
#include "engine/platform/register_platform_types.hpp"

#include "engine/scene_files/type_registry.hpp"

namespace ph {

void register_platform_types(TypeRegistry& types) {
  PH_ADD_TYPE(types, FirstPersonController);
}

}  // namespace ph

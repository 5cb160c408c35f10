/*
 * Registers Camera with the given registry by way of PH_ADD_TYPE.
 */
#include "engine/scene_files/register_core_types.hpp"

#include "engine/scene_files/type_registry.hpp"

namespace ph {

void register_core_types(TypeRegistry& types) {
  PH_ADD_TYPE(types, Camera);
}

}  // namespace ph

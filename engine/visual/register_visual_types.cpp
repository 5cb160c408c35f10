/*
 * Passes each visual component type to the caller's registry, keeping no state of its own.
 */
#include "engine/visual/register_visual_types.hpp"

#include "engine/scene_files/type_registry.hpp"

namespace ph {

void register_visual_types(TypeRegistry& types) {
  PH_ADD_TYPE(types, MeshRenderer);
  PH_ADD_TYPE(types, SkinnedMeshRenderer);
  PH_ADD_TYPE(types, ParticleSystem);
  PH_ADD_TYPE(types, Light);
}

}  // namespace ph

/*
 * Adds four animation components to the caller's registry; another type needs its own line here.
 */
#include "engine/anim/register_anim_types.hpp"

#include "engine/scene_files/type_registry.hpp"

namespace ph {

void register_anim_types(TypeRegistry& types) {
  PH_ADD_TYPE(types, Animator);
  PH_ADD_TYPE(types, Figure);
  PH_ADD_TYPE(types, PathFollower);
  PH_ADD_TYPE(types, Tween);
}

}  // namespace ph

/*
 * Adds the three collider types and the rigid body to the registry the caller passes.
 */
#include "engine/physics/register_physics_types.hpp"

#include "engine/scene_files/type_registry.hpp"

namespace ph {

void register_physics_types(TypeRegistry& types) {
  PH_ADD_TYPE(types, BoxCollider);
  PH_ADD_TYPE(types, SphereCollider);
  PH_ADD_TYPE(types, CapsuleCollider);
  PH_ADD_TYPE(types, Rigidbody);
}

}  // namespace ph

#pragma once
namespace ph {

class TypeRegistry;

// Adds the physics component types to `types`.
void register_physics_types(TypeRegistry& types);

}  // namespace ph

#pragma once
namespace ph {

class TypeRegistry;

// Adds the animation component types to `types`.
void register_anim_types(TypeRegistry& types);

}  // namespace ph

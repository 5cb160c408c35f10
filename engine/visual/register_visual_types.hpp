#pragma once
namespace ph {

class TypeRegistry;

// Adds the visual component types to `types`.
void register_visual_types(TypeRegistry& types);

}  // namespace ph

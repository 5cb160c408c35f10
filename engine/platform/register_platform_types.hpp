#pragma once
namespace ph {

class TypeRegistry;

// Adds the platform component types to `types`.
void register_platform_types(TypeRegistry& types);

}  // namespace ph

#pragma once
namespace ph {

class TypeRegistry;

// Adds the engine core component types to `types`.
void register_core_types(TypeRegistry& types);

}  // namespace ph

#pragma once
namespace ph {

class TypeRegistry;

// Adds the component types of every engine module (not the renderer, which
// has none) to `types`, and makes scenes build their navigation mesh. Call
// it once, before the first scene loads.
void register_engine_types(TypeRegistry& types);

}  // namespace ph

#pragma once
namespace ph {

class TypeRegistry;

// Adds the UI component types to `types`.
void register_ui_types(TypeRegistry& types);

}  // namespace ph

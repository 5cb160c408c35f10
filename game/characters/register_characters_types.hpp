#pragma once
namespace ph {

class TypeRegistry;

// Adds the teacher's AI and attack to `types`. They stay in the engine's
// namespace, as the scene files and tools have always named them.
void register_characters_types(TypeRegistry& types);

}  // namespace ph

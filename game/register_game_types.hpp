#pragma once
namespace ph {
class GeneratorRegistry;
class TypeRegistry;
}  // namespace ph

namespace game {

// Adds the scripts of every game folder to `types`.
void register_game_types(ph::TypeRegistry& types);
// Adds the game's scene generators (the house) to `generators`.
void register_game_generators(ph::GeneratorRegistry& generators);

}  // namespace game

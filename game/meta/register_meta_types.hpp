#pragma once
namespace ph {
class TypeRegistry;
}

namespace game {

// Adds the scripts of game/meta to `types`.
void register_meta_types(ph::TypeRegistry& types);

}  // namespace game

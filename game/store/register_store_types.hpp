#pragma once
namespace ph {
class TypeRegistry;
}

namespace game {

// Adds the scripts of game/store to `types`.
void register_store_types(ph::TypeRegistry& types);

}  // namespace game

#pragma once
namespace ph {
class TypeRegistry;
}

namespace game {

// Adds the scripts of game/findobjects to `types`.
void register_findobjects_types(ph::TypeRegistry& types);

}  // namespace game

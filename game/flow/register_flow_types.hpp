#pragma once
namespace ph {
class TypeRegistry;
}

namespace game {

// Adds the scripts of game/flow to `types`.
void register_flow_types(ph::TypeRegistry& types);

}  // namespace game

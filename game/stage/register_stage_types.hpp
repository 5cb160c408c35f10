#pragma once
namespace ph {
class TypeRegistry;
}

namespace game {

// Adds the scripts of game/stage to `types`.
void register_stage_types(ph::TypeRegistry& types);

}  // namespace game

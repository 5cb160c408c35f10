#pragma once
namespace ph {
class TypeRegistry;
}

namespace game {

// Adds the scripts of game/dev to `types`.
void register_dev_types(ph::TypeRegistry& types);

}  // namespace game

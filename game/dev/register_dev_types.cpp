/*
 * Makes smokescript known to the type registry it is given.
 */
#include "game/dev/register_dev_types.hpp"

#include "engine/scene_files/type_registry.hpp"

namespace game {

void register_dev_types(ph::TypeRegistry& types) {
  PH_ADD_TYPE(types, smokescript);
}

}  // namespace game

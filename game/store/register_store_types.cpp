/*
 * Hands the type registry the hint button, the store and the typed objective.
 */
#include "game/store/register_store_types.hpp"

#include "engine/scene_files/type_registry.hpp"

namespace game {

void register_store_types(ph::TypeRegistry& types) {
  PH_ADD_TYPE(types, hintbtnscript);
  PH_ADD_TYPE(types, storescript);
  PH_ADD_TYPE(types, TypeWriterEffect);
}

}  // namespace game

/*
 * Registers the six find-objects scripts by type; a new script of this mode needs its own line
 * here.
 */
#include "game/findobjects/register_findobjects_types.hpp"

#include "engine/scene_files/type_registry.hpp"

namespace game {

void register_findobjects_types(ph::TypeRegistry& types) {
  PH_ADD_TYPE(types, countdownscript);
  PH_ADD_TYPE(types, findobjectfinishanimation);
  PH_ADD_TYPE(types, findobjectraycaste);
  PH_ADD_TYPE(types, findobjectstarting);
  PH_ADD_TYPE(types, hintbtnfind);
  PH_ADD_TYPE(types, skipfindobject);
}

}  // namespace game

/*
 * Enters the stage's script classes in the registry the caller passes in, keeping no state of its
 * own.
 */
#include "game/stage/register_stage_types.hpp"

#include "engine/scene_files/type_registry.hpp"

namespace game {

// A script left out of this list is not registered here, so a new one needs its own line.
void register_stage_types(ph::TypeRegistry& types) {
  PH_ADD_TYPE(types, finishpoint);
  PH_ADD_TYPE(types, footstepfps);
  PH_ADD_TYPE(types, EndingSound);
  PH_ADD_TYPE(types, HandModel);
  PH_ADD_TYPE(types, HeldTool);
  PH_ADD_TYPE(types, buttonScript);
  PH_ADD_TYPE(types, capturereplay);
  PH_ADD_TYPE(types, Captions);
  PH_ADD_TYPE(types, Gameover);
  PH_ADD_TYPE(types, msgbox);
  PH_ADD_TYPE(types, raycastescript);
  PH_ADD_TYPE(types, StoreObjectsButtons);
  PH_ADD_TYPE(types, UISCRIPT);
}

}  // namespace game

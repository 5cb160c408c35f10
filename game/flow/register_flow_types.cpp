/*
 * Adds the endings, intros, skip buttons and stagecontroller to a type registry. introhandover is
 * not in the list; its own file uses PH_REGISTER_TYPE.
 */
#include "game/flow/register_flow_types.hpp"

#include "engine/scene_files/type_registry.hpp"

namespace game {

// Stories depend on this list: bind_fields() and field_object() look a script up by its type name,
// and for a type the registry does not know, the field names in its story fail to resolve. A new
// stage class therefore needs its line here as well as its description.
void register_flow_types(ph::TypeRegistry& types) {
  PH_ADD_TYPE(types, level1khtamanimation);
  PH_ADD_TYPE(types, level2khatamanimation);
  PH_ADD_TYPE(types, level3khatamanimation);
  PH_ADD_TYPE(types, level4khatamanimation);
  PH_ADD_TYPE(types, level5khaatamanimation);
  PH_ADD_TYPE(types, level6khtamanimation);
  PH_ADD_TYPE(types, level7khtamanimation);
  PH_ADD_TYPE(types, level8khtamanimation);
  PH_ADD_TYPE(types, level9khtamanimation);
  PH_ADD_TYPE(types, level10khtamanimation);
  PH_ADD_TYPE(types, level11khtamanimation);
  PH_ADD_TYPE(types, level12khtamanimation);
  PH_ADD_TYPE(types, level13khtamanimation);
  PH_ADD_TYPE(types, level14khtamanimation);
  PH_ADD_TYPE(types, level15khtamanimation);
  PH_ADD_TYPE(types, level1animation);
  PH_ADD_TYPE(types, level2animation);
  PH_ADD_TYPE(types, level3animation);
  PH_ADD_TYPE(types, level4animation);
  PH_ADD_TYPE(types, level5animation);
  PH_ADD_TYPE(types, level6animations);
  PH_ADD_TYPE(types, level7animations);
  PH_ADD_TYPE(types, level8animations);
  PH_ADD_TYPE(types, level9animations);
  PH_ADD_TYPE(types, level10animation);
  PH_ADD_TYPE(types, level11animation);
  PH_ADD_TYPE(types, level12animation);
  PH_ADD_TYPE(types, Level13animation);
  PH_ADD_TYPE(types, level14animation);
  PH_ADD_TYPE(types, level15animation);
  // The two buttons with a field of their own, skipaniml2 and skipanim8, come after the others, as
  // in intros.cpp.
  PH_ADD_TYPE(types, skipanim);
  PH_ADD_TYPE(types, skipaniml3);
  PH_ADD_TYPE(types, skipaniml4);
  PH_ADD_TYPE(types, skipaniml5);
  PH_ADD_TYPE(types, skipanim6);
  PH_ADD_TYPE(types, skipanim7);
  PH_ADD_TYPE(types, skipanim9);
  PH_ADD_TYPE(types, skipanim10);
  PH_ADD_TYPE(types, skipanim11);
  PH_ADD_TYPE(types, skipanim12);
  PH_ADD_TYPE(types, skipanim13);
  PH_ADD_TYPE(types, skipanim14);
  PH_ADD_TYPE(types, skipanim15);
  PH_ADD_TYPE(types, skipaniml2);
  PH_ADD_TYPE(types, skipanim8);
  PH_ADD_TYPE(types, stagecontroller);
}

}  // namespace game

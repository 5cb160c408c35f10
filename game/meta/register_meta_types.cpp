#include "game/meta/register_meta_types.hpp"

#include "engine/scene_files/type_registry.hpp"

namespace game {

void register_meta_types(ph::TypeRegistry& types) {
  PH_ADD_TYPE(types, energyscript);
  PH_ADD_TYPE(types, checkenergy);
  PH_ADD_TYPE(types, FortuneWheelManager);
  PH_ADD_TYPE(types, mainscript);
  PH_ADD_TYPE(types, purchasecoin);
}

}  // namespace game

#include "game/meta/register_meta_types.hpp"

#include "engine/scene_files/type_registry.hpp"

namespace ph {

// The daily rewards keep the engine namespace they were first written in.
static void register_daily_rewards(TypeRegistry& types) {
  PH_ADD_TYPE(types, DailyRewards);
}

}  // namespace ph

namespace game {

void register_meta_types(ph::TypeRegistry& types) {
  ph::register_daily_rewards(types);
  PH_ADD_TYPE(types, energyscript);
  PH_ADD_TYPE(types, checkenergy);
  PH_ADD_TYPE(types, FortuneWheelManager);
  PH_ADD_TYPE(types, mainscript);
  PH_ADD_TYPE(types, purchasecoin);
  PH_ADD_TYPE(types, settingspanel);
}

}  // namespace game

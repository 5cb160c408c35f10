#include "game/stage/footstepfps.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "game/common/object_ops.hpp"
#include "game/state/keys.hpp"

namespace game {

PH_DESCRIBE_TYPE(footstepfps) {
  t.field("adio", &footstepfps::adio);
}

PH_DESCRIBE_TYPE(buttonScript) {
  t.op("shampootool", &buttonScript::shampootool);
}

void footstepfps::tick() {
  if (store().get_int(keys::foot) == 1 && adio && !adio->is_playing()) adio->play();
}

void buttonScript::shampootool() {
  set_image_enabled(&object(), false);
}

}  // namespace game

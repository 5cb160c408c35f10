/*
 * Keeps footsteps sounding for as long as the store holds 1 at keys::foot. On a frame where the
 * source is silent, it gets the clip for the material under the object and is started again; a
 * source still playing is left alone, so steps follow one another without being cut. A small
 * button script beside it turns off its own picture.
 */
#include "game/stage/footstepfps.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/visual/mesh_renderer.hpp"
#include "game/common/floor_under.hpp"
#include "game/common/object_ops.hpp"
#include "game/state/keys.hpp"

namespace game {

PH_DESCRIBE_TYPE(footstepfps) {
  t.field("adio", &footstepfps::adio);
  t.field("floors", &footstepfps::floors);
  t.field("floor_clips", &footstepfps::floor_clips);
  t.field("other", &footstepfps::other);
}

PH_DESCRIBE_TYPE(buttonScript) {
  t.op("shampootool", &buttonScript::shampootool);
}

const std::string& footstepfps::clip_for(const std::string& material) const {
  return clip_for_floor(floors, floor_clips, material, other);
}

std::string footstepfps::floor_under() const {
  return game::floor_under(scene(), object().position());
}

void footstepfps::tick() {
  if (store().get_int(keys::foot) != 1 || !adio || adio->is_playing()) return;
  // Without a table or a fallback clip the floor is not probed at all.
  if (!floors.empty() || !other.empty()) {
    const std::string& clip = clip_for(floor_under());
    if (!clip.empty()) adio->set_clip(clip);
  }
  adio->play();
}

void buttonScript::shampootool() {
  set_image_enabled(&object(), false);
}

}  // namespace game

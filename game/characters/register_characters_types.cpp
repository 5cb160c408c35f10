/*
 * Adds the component types of the teacher, her attack and the scripts that go with her to the
 * registry the caller passes in.
 */
#include "game/characters/register_characters_types.hpp"

#include "engine/scene_files/type_registry.hpp"
#include "game/characters/awareness_meter.hpp"
#include "game/characters/sound_cue.hpp"
#include "game/characters/teacher_ai.hpp"
#include "game/characters/tension_music.hpp"

namespace ph {

void register_characters_types(TypeRegistry& types) {
  PH_ADD_TYPE(types, TeacherAI);
  PH_ADD_TYPE(types, TeacherAttack);
  PH_ADD_TYPE(types, AwarenessMeter);
  PH_ADD_TYPE(types, SoundCue);
  PH_ADD_TYPE(types, TensionMusic);
}

}  // namespace ph

/*
 * Enters one component type, AudioSource, in the registry it is given.
 */
#include "engine/audio/register_audio_types.hpp"

#include "engine/scene_files/type_registry.hpp"

namespace ph {

void register_audio_types(TypeRegistry& types) {
  PH_ADD_TYPE(types, AudioSource);
}

}  // namespace ph

#pragma once
namespace ph {

class TypeRegistry;

// Adds the audio component types to `types`.
void register_audio_types(TypeRegistry& types);

}  // namespace ph

/*
 * Types the scene's objective into the label on its own object, with the audio source beside it,
 * and starts nothing when the scene has no objective.
 */
#include "game/store/type_writer_effect.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/text_label.hpp"
#include "game/stage/reveal.hpp"
#include "game/store/objective_texts.hpp"

namespace game {

PH_DESCRIBE_TYPE(TypeWriterEffect) {
  t.field("scene", &TypeWriterEffect::scene);
  t.field("delay", &TypeWriterEffect::delay);
}

void TypeWriterEffect::start() {
  scene = scene_build_index();
  auto text = objective_text(scene);
  if (!text) return;
  // Filled before the routine starts, because ShowText() passes this member to reveal().
  fullTxt = std::string(*text);
  start_routine(ShowText());
}

ph::Routine TypeWriterEffect::ShowText() {
  return reveal(fullTxt, currentText, delay, object().get<ph::TextLabel>(),
                object().get<ph::AudioSource>());
}

}  // namespace game

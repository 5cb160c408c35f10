/*
 * Starts a reveal as soon as the text box starts, passing the shared reveal routine the text, the
 * shown-text buffer, the delay and the label and audio source on its own object.
 */
#include "game/stage/msgbox.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/text_label.hpp"
#include "game/stage/reveal.hpp"

namespace game {

PH_DESCRIBE_TYPE(msgbox) {
  t.field("delay", &msgbox::delay);
  t.field("fullText", &msgbox::fullText);
  t.op("fun", &msgbox::fun);
}

void msgbox::start() {
  fun();
}

void msgbox::fun() {
  start_routine(ShowText());
}

ph::Routine msgbox::ShowText() {
  return reveal(fullText, currentText, delay, object().get<ph::TextLabel>(),
                object().get<ph::AudioSource>());
}

}  // namespace game

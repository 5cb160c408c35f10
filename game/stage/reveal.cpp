#include "game/stage/reveal.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/ui/text_label.hpp"
#include "game/common/utf8.hpp"

namespace game {

ph::Routine reveal(const std::string& full_text, std::string& current_text, const float& delay,
                   ph::TextLabel* label, ph::AudioSource* click) {
  for (std::size_t i = 0;; ++i) {
    // The caller may have put in a new text since the last step.
    if (i > utf8_length(full_text)) co_return;
    current_text = std::string(utf8_prefix(full_text, i));
    if (label) label->text = current_text;
    if (click) click->play();
    co_await ph::wait_seconds(delay);
  }
}

}  // namespace game

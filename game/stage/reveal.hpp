#pragma once
// The letter-by-letter reveal shared by the objective text scripts: n + 1
// steps for n letters, the full text read afresh at every step, a click per
// step, waits in scaled time.
#include <string>

#include "engine/core/routine.hpp"

namespace ph {
class TextLabel;
class AudioSource;
}  // namespace ph

namespace game {

// `full_text` and `current_text` belong to the script that shows the text and
// live as long as its scene; `delay` is read at every step too.
ph::Routine reveal(const std::string& full_text, std::string& current_text, const float& delay,
                   ph::TextLabel* label, ph::AudioSource* click);

}  // namespace game

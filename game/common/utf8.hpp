#pragma once
// Letter counting for the typewriter texts: counts and cuts UTF-8 text by
// characters, not bytes, so a reveal never splits a letter.
#include <cstddef>
#include <string_view>

namespace game {

std::size_t utf8_length(std::string_view text);
std::string_view utf8_prefix(std::string_view text, std::size_t characters);

}  // namespace game

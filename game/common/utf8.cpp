/*
 * Counts and cuts text by its lead bytes, without checking that it is valid UTF-8.
 */
#include "game/common/utf8.hpp"

namespace game {
namespace {
bool continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

std::size_t utf8_length(std::string_view text) {
  std::size_t n = 0;
  for (char c : text)
    if (!continuation(c)) ++n;
  return n;
}

std::string_view utf8_prefix(std::string_view text, std::size_t characters) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (continuation(text[i])) continue;
    // Cuts before the lead byte of the first surplus character, so the one before keeps all its
    // bytes.
    if (seen == characters) return text.substr(0, i);
    ++seen;
  }
  return text;
}

}  // namespace game

#pragma once
// Splits a scenario line into words: blanks separate words, a double-quoted
// word may hold blanks and the escapes \" and \\, and # starts a comment.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ph::app {

struct Word {
  std::string text;
  bool quoted = false;
};

// Nothing (with `error` set) for an unterminated quote.
std::optional<std::vector<Word>> split_words(std::string_view line, std::string& error);

// Quotes a string for output: "text" with \" and \\ (and \n) escaped.
std::string quote(std::string_view text);

}  // namespace ph::app

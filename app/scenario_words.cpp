/*
 * Turns a scenario line into words and text back into a quoted word. For text without a newline,
 * split_words undoes what quote does.
 */
#include "app/scenario_words.hpp"

namespace ph::app {

std::optional<std::vector<Word>> split_words(std::string_view line, std::string& error) {
  std::vector<Word> words;
  std::size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (i < line.size()) {
    char c = line[i];
    if (blank(c)) {
      ++i;
      continue;
    }
    if (c == '#') break;
    Word w;
    if (c == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i];
        if (d == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          w.text += line[i + 1];
          i += 2;
        } else if (d == '"') {
          ++i;
          closed = true;
          break;
        } else {
          w.text += d;
          ++i;
        }
      }
      if (!closed) {
        error = "unterminated quoted word";
        return std::nullopt;
      }
      // Rejects "a"b, which would otherwise split into two words without a blank; a comment may
      // follow directly.
      if (i < line.size() && !blank(line[i]) && line[i] != '#') {
        error = "a quoted word must be followed by a blank";
        return std::nullopt;
      }
    } else {
      while (i < line.size() && !blank(line[i]) && line[i] != '#') w.text += line[i++];
    }
    // An empty quoted word "" is kept as a word, so it counts as an argument.
    words.push_back(std::move(w));
  }
  return words;
}

std::string quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace ph::app

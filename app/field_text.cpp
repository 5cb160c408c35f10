/*
 * Converts field values between JSON and the text of the scenario language, in both directions.
 * For showing, single values become typed query values, while arrays and objects are flattened to
 * text by a recursive writer. For reading, the words are joined again and a recursive descent
 * reader walks them with one cursor; the result is then adjusted to the field's current value. The
 * writer's quoting of names follows what the reader treats as special, so the two must change
 * together.
 */
#include "app/field_text.hpp"

#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/number_words.hpp"

namespace ph::app {
namespace {

using nlohmann::json;

constexpr int kPlaces = 2;

std::string fixed(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", kPlaces, v);
  std::string s = buf;
  // A small negative such as -0.001 prints as -0.00; with no digit but zeros left, the minus is
  // dropped.
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

bool is_mark(char c) {
  return c == '[' || c == ']' || c == '{' || c == '}' || c == ',' || c == ':';
}

// A name inside a list is quoted where it would not read back as one word.
std::string name_in_list(const std::string& name) {
  // These words would be read back as null or a bool, and an empty name as nothing at all.
  bool plain = !name.empty() && name != "-" && name != "null" && name != "true" && name != "false";
  for (char c : name)
    if (c == ' ' || c == '\t' || c == '"' || is_mark(c)) plain = false;
  double number = 0;
  // A name such as 12 would come back as a number.
  if (parse_decimal(name, number)) plain = false;
  return plain ? name : quote(name);
}

// Calls itself for the items of arrays and objects and hands the reference flag down, so names are
// spelled alike at each depth. Object keys go through name_in_list whatever the flag says.
std::string shown(const json& j, bool reference) {
  switch (j.type()) {
    case json::value_t::null:
      return "-";
    case json::value_t::boolean:
      return j.get<bool>() ? "1" : "0";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return j.dump();
    case json::value_t::number_float:
      return fixed(j.get<double>());
    case json::value_t::string:
      return reference ? name_in_list(j.get<std::string>()) : quote(j.get<std::string>());
    case json::value_t::array: {
      std::string out = "[";
      for (std::size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + shown(j[i], reference);
      return out + "]";
    }
    case json::value_t::object: {
      std::string out = "{";
      bool first = true;
      for (const auto& [key, value] : j.items()) {
        out += (first ? "" : ", ") + name_in_list(key) + ": " + shown(value, reference);
        first = false;
      }
      return out + "}";
    }
    default:
      return j.dump();
  }
}

// A small reader of the scenario's spelling of a value.
class Reader {
 public:
  // Keeps only a view, so the text must outlive the reader.
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<json> read_all(std::string& error) {
    auto v = value(error);
    if (!v) return std::nullopt;
    skip_blanks();
    // One value must use up the text: 1 2 is refused with the 2 in the message.
    if (at_ < text_.size()) {
      error = "unexpected \"" + std::string(text_.substr(at_)) + "\" after the value";
      return std::nullopt;
    }
    return v;
  }

 private:
  void skip_blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }
  // Moves past blanks even when the mark is not there, which does no harm because value() skips
  // them too.
  bool take(char c) {
    skip_blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  std::optional<std::string> quoted(std::string& error) {
    std::string out;
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      char c = text_[at_++];
      if (c == '"') return out;
      // A backslash makes the next character literal, so an escaped quote does not end the string
      // and \n gives a plain n.
      if (c == '\\' && at_ < text_.size()) c = text_[at_++];
      out += c;
    }
    error = "unterminated quoted string in the value";
    return std::nullopt;
  }
  // Stops at a blank or a mark and gives an empty string when it already stands on one; callers
  // take that as an error.
  std::string bare() {
    std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] != ' ' && text_[at_] != '\t' && !is_mark(text_[at_]))
      ++at_;
    return std::string(text_.substr(start, at_ - start));
  }
  // A word as a scene file would have it: null, a bool, a number or a string.
  static json word(const std::string& w) {
    if (w == "-" || w == "null") return nullptr;
    if (w == "true") return true;
    if (w == "false") return false;
    std::int64_t whole = 0;
    // Whole numbers are tried first, so 3 stays an integer while 3.0 becomes a decimal.
    if (parse_whole(w, whole)) return whole;
    double number = 0;
    if (parse_decimal(w, number)) return number;
    return w;
  }
  // Reads one value at the cursor and calls itself for nested ones. On failure the error is set
  // and the cursor stays where reading stopped, so the reader is not to be used again.
  std::optional<json> value(std::string& error) {
    skip_blanks();
    if (at_ >= text_.size()) {
      error = "a value is missing";
      return std::nullopt;
    }
    char c = text_[at_];
    if (c == '"') {
      auto s = quoted(error);
      if (!s) return std::nullopt;
      return json(*s);
    }
    if (c == '[') {
      ++at_;
      json out = json::array();
      // The empty list is settled before the loop, which demands a value on each pass; that is
      // also why [1,] is refused.
      if (take(']')) return out;
      do {
        auto item = value(error);
        if (!item) return std::nullopt;
        out.push_back(std::move(*item));
      } while (take(','));
      if (!take(']')) {
        error = "expected \",\" or \"]\" in the list";
        return std::nullopt;
      }
      return out;
    }
    if (c == '{') {
      ++at_;
      json out = json::object();
      if (take('}')) return out;
      do {
        skip_blanks();
        std::string key;
        if (at_ < text_.size() && text_[at_] == '"') {
          auto s = quoted(error);
          if (!s) return std::nullopt;
          key = *s;
        } else {
          key = bare();
        }
        if (key.empty() || !take(':')) {
          error = "expected \"key: value\" in braces";
          return std::nullopt;
        }
        auto item = value(error);
        if (!item) return std::nullopt;
        // A repeated key keeps its last value.
        out[key] = std::move(*item);
      } while (take(','));
      if (!take('}')) {
        error = "expected \",\" or \"}\" in braces";
        return std::nullopt;
      }
      return out;
    }
    std::string w = bare();
    // Only a mark that starts no value gets here, such as a stray comma or closing bracket.
    if (w.empty()) {
      error = "unexpected \"" + std::string(1, c) + "\" in the value";
      return std::nullopt;
    }
    return word(w);
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// 0 and 1 where the field holds a bool.
void as_bools_like(json& value, const json& like) {
  if (like.is_boolean() && value.is_number_integer()) {
    auto v = value.get<std::int64_t>();
    // Other integers stay as they are: 2 is not made into a bool.
    if (v == 0 || v == 1) value = v == 1;
  } else if (value.is_array() && like.is_array() && !like.empty()) {
    // Items beyond the end of the current array are compared with its first one, so [1, 0, 1] set
    // over [false] becomes [true, false, true].
    for (std::size_t i = 0; i < value.size(); ++i)
      as_bools_like(value[i], like[i < like.size() ? i : 0]);
  } else if (value.is_object() && like.is_object()) {
    for (auto& [key, item] : value.items())
      if (like.contains(key)) as_bools_like(item, like[key]);
  }
}

}  // namespace

QueryValue field_query_value(const json& value, bool reference) {
  switch (value.type()) {
    case json::value_t::null:
      return QueryValue::none();
    case json::value_t::boolean:
      return QueryValue::of_bool(value.get<bool>());
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return QueryValue::of_int(value.get<std::int64_t>());
    case json::value_t::number_float:
      return QueryValue::of_decimals({value.get<double>()}, kPlaces);
    case json::value_t::string:
      return reference ? QueryValue::of_word(value.get<std::string>())
                       : QueryValue::of_text(value.get<std::string>());
    default:
      // Arrays and objects are handed on as finished text, already rounded by the writer.
      return QueryValue::of_list(shown(value, reference), kPlaces);
  }
}

std::optional<json> parse_field_words(const std::vector<Word>& words, const json& like,
                                      std::string& error) {
  if (words.empty()) {
    error = "a value is missing";
    return std::nullopt;
  }
  // Returned without the reader, so a quoted "12" stays a string.
  if (words.size() == 1 && words[0].quoted) return json(words[0].text);
  std::string text;
  // Quotes are put back round quoted words, since the reader sees only the joined text and would
  // otherwise split them at blanks.
  for (const auto& w : words)
    text += (text.empty() ? "" : " ") + (w.quoted ? quote(w.text) : w.text);
  auto value = Reader(text).read_all(error);
  if (value) as_bools_like(*value, like);
  return value;
}

}  // namespace ph::app

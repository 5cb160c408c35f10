/*
 * Builds the values that scenario queries return, prints them, and compares them with the words of
 * an expectation. A maker sets `kind` and the fields that kind uses; shown and matches then switch
 * on `kind` to read them back. matches has three outcomes: true, false for a different value, and
 * nothing, with `error` set, when the wanted words do not fit the kind.
 */
#include "app/query_value.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/number_words.hpp"

namespace ph::app {
namespace {

// At 2 places -0.004 prints as "-0.00" and comes back as "0.00", while -0.01 keeps its sign
// because a 1 is found. snprintf cuts text longer than the buffer instead of overrunning it.
std::string fixed(double v, int places) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", places, v);
  std::string s = buf;
  // "-0.00" reads as 0.
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

bool is_mark(char c) {
  return c == '[' || c == ']' || c == '{' || c == '}' || c == ',' || c == ':';
}

// The parts of a list: brackets, commas and colons alone, quoted strings
// whole (with their quotes), other runs of characters between blanks.
std::vector<std::string> list_parts(std::string_view text) {
  // "[a, 1.50]" gives the five parts "[", "a", ",", "1.50" and "]". Blanks outside quotes are
  // dropped, so spacing cannot make two lists differ.
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (is_mark(c)) {
      parts.emplace_back(1, c);
      ++i;
    } else if (c == '"') {
      // A backslash skips the character after it, so an escaped quote does not end the string.
      // This skip or a missing closing quote can carry `i` to the end or past it, and the min
      // below brings it back into range.
      std::size_t start = i++;
      while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      i = std::min(i + 1, text.size());
      parts.emplace_back(text.substr(start, i - start));
    } else {
      // The first character is neither a blank nor a mark, so at least one is taken and the outer
      // loop moves on.
      std::size_t start = i;
      while (i < text.size() && text[i] != ' ' && text[i] != '\t' && !is_mark(text[i])) ++i;
      parts.emplace_back(text.substr(start, i - start));
    }
  }
  return parts;
}

}  // namespace

QueryValue QueryValue::of_int(std::int64_t v) {
  QueryValue q;
  q.kind = Kind::integer;
  q.integer = v;
  return q;
}
QueryValue QueryValue::of_text(std::string v) {
  QueryValue q;
  q.kind = Kind::text;
  q.text = std::move(v);
  return q;
}
QueryValue QueryValue::of_word(std::string v) {
  QueryValue q;
  q.kind = Kind::word;
  q.text = std::move(v);
  return q;
}
QueryValue QueryValue::of_ints(std::vector<std::int64_t> v) {
  QueryValue q;
  q.kind = Kind::integers;
  q.integers = std::move(v);
  return q;
}
QueryValue QueryValue::of_decimals(std::vector<double> v, int places) {
  QueryValue q;
  q.kind = Kind::decimals;
  q.decimals = std::move(v);
  q.places = places;
  return q;
}
// The text is kept ready to print and is split into items only when matches compares it.
QueryValue QueryValue::of_list(std::string shown, int places) {
  QueryValue q;
  q.kind = Kind::list;
  q.text = std::move(shown);
  q.places = places;
  return q;
}
QueryValue QueryValue::none() {
  return QueryValue{};
}

std::string QueryValue::shown() const {
  switch (kind) {
    case Kind::integer:
      return std::to_string(integer);
    case Kind::text:
      // Text is quoted and a word is not, so an empty text or one with blanks stays visible as one
      // value.
      return quote(text);
    case Kind::word:
      return text;
    case Kind::integers: {
      std::string out;
      // No numbers at all print as an empty string.
      for (auto v : integers) out += (out.empty() ? "" : " ") + std::to_string(v);
      return out;
    }
    case Kind::decimals: {
      std::string out;
      for (auto v : decimals) out += (out.empty() ? "" : " ") + fixed(v, places);
      return out;
    }
    case Kind::scale: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%g", decimals.empty() ? 0.0 : decimals[0]);
      return buf;
    }
    case Kind::scene:
      return text + " index " + std::to_string(scene_index);
    case Kind::list:
      return text;
    case Kind::missing:
      return "-";
  }
  return "-";
}

std::optional<bool> QueryValue::matches(const std::vector<Word>& wanted, std::string& error) const {
  // A wrong number of words makes the expectation malformed, which is reported as an error and not
  // as a mismatch.
  auto count = [&](std::size_t n) {
    if (wanted.size() == n) return true;
    error =
        "expected " + std::to_string(n) + " wanted value(s), got " + std::to_string(wanted.size());
    return false;
  };
  switch (kind) {
    case Kind::missing:
      if (wanted.empty()) {
        error = "no wanted value";
        return std::nullopt;
      }
      // Only the bare word matches a missing value; a quoted "-" means text and gives false.
      return wanted.size() == 1 && !wanted[0].quoted && wanted[0].text == "-";
    case Kind::integer: {
      if (!count(1)) return std::nullopt;
      std::int64_t v = 0;
      if (!parse_whole(wanted[0].text, v)) {
        error = "\"" + wanted[0].text + "\" is not a whole number";
        return std::nullopt;
      }
      return v == integer;
    }
    case Kind::text:
    case Kind::word:
      if (!count(1)) return std::nullopt;
      // Quoting makes no difference here: the word and its quoted form compare alike.
      return wanted[0].text == text;
    case Kind::integers: {
      if (!count(integers.size())) return std::nullopt;
      for (std::size_t i = 0; i < integers.size(); ++i) {
        std::int64_t v = 0;
        if (!parse_whole(wanted[i].text, v)) {
          error = "\"" + wanted[i].text + "\" is not a whole number";
          return std::nullopt;
        }
        // Stops at the first difference, so later words go unread: wanted "3 x" against 1 2 is
        // false, not an error about "x".
        if (v != integers[i]) return false;
      }
      return true;
    }
    case Kind::decimals:
    case Kind::scale: {
      if (!count(decimals.size())) return std::nullopt;
      // Half a unit of the last printed place, so a copied value matches.
      double tolerance = kind == Kind::scale ? 1e-9 : 0.5 * std::pow(10.0, -places) + 1e-9;
      // With 2 places the margin is 0.005: a stored 1.234, printed as 1.23, matches 1.23 but not
      // 1.24.
      for (std::size_t i = 0; i < decimals.size(); ++i) {
        double v = 0;
        if (!parse_decimal(wanted[i].text, v)) {
          error = "\"" + wanted[i].text + "\" is not a number";
          return std::nullopt;
        }
        // A scale has no fixed places, so its margin grows with the wanted value: 0.5 allows 5e-7,
        // and near zero 1e-9 remains.
        double tol = kind == Kind::scale ? std::max(tolerance, std::fabs(v) * 1e-6) : tolerance;
        if (std::fabs(v - decimals[i]) > tol) return false;
      }
      return true;
    }
    case Kind::scene: {
      // The name alone leaves the index unchecked; the three-word form is the one shown prints.
      if (wanted.size() == 1) return wanted[0].text == text;
      if (wanted.size() == 3 && wanted[1].text == "index") {
        std::int64_t v = 0;
        if (!parse_whole(wanted[2].text, v)) {
          error = "\"" + wanted[2].text + "\" is not a whole number";
          return std::nullopt;
        }
        return wanted[0].text == text && v == scene_index;
      }
      error = "wanted NAME or NAME index N";
      return std::nullopt;
    }
    case Kind::list: {
      // The wanted words may split the list anywhere blanks fall.
      std::string joined;
      // Several words get back the quotes the reader took off, so that list_parts sees the strings
      // whole. A single quoted word is taken as the entire list and used without them.
      for (const auto& w : wanted)
        joined +=
            (joined.empty() ? "" : " ") + (w.quoted && wanted.size() > 1 ? quote(w.text) : w.text);
      if (joined.empty()) {
        error = "no wanted value";
        return std::nullopt;
      }
      auto have = list_parts(text);
      auto want = list_parts(joined);
      if (have.size() != want.size()) return false;
      double tolerance = 0.5 * std::pow(10.0, -places) + 1e-9;
      for (std::size_t i = 0; i < have.size(); ++i) {
        // Equal parts pass at once, and others must both be numbers: at 2 places "1.50" matches
        // "1.5", while "a" against "b" fails.
        if (have[i] == want[i]) continue;
        double a = 0, b = 0;
        if (!parse_decimal(have[i], a) || !parse_decimal(want[i], b) ||
            std::fabs(a - b) > tolerance)
          return false;
      }
      return true;
    }
  }
  return false;
}

}  // namespace ph::app

#pragma once
// The value a scenario query prints, and how an expectation is compared
// with it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/scenario_words.hpp"

namespace ph::app {

// What a query found, and how an expectation is compared with it.
struct QueryValue {
  // `list`: a bracketed value such as "[a, 1.50]", compared item by item.
  enum class Kind { integer, text, word, integers, decimals, scale, scene, list, missing };
  Kind kind = Kind::missing;
  std::int64_t integer = 0;
  std::string text;
  std::vector<std::int64_t> integers;
  std::vector<double> decimals;
  int places = 2;
  int scene_index = -1;

  static QueryValue of_int(std::int64_t v);
  static QueryValue of_bool(bool v) { return of_int(v ? 1 : 0); }
  static QueryValue of_text(std::string v);
  static QueryValue of_word(std::string v);
  static QueryValue of_ints(std::vector<std::int64_t> v);
  static QueryValue of_decimals(std::vector<double> v, int places);
  // Numbers in it match to `places` places.
  static QueryValue of_list(std::string shown, int places);
  static QueryValue none();

  std::string shown() const;
  // Whether `wanted` matches; nothing (with `error`) when `wanted` is malformed.
  std::optional<bool> matches(const std::vector<Word>& wanted, std::string& error) const;
};

}  // namespace ph::app

#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace ph {

// What a data file may be: the game's own are far smaller, and a hostile one
// must not keep the loader busy or run it out of memory.
inline constexpr std::size_t kMaxDataFileBytes = 4u << 20;
// Arrays and objects nest at most this deep: values are walked recursively.
inline constexpr int kMaxJsonDepth = 64;

// Reads a whole data file: a regular file (never a pipe or a device) of at
// most kMaxDataFileBytes. On failure sets `error` to "file: what is wrong".
bool read_data_file(const std::filesystem::path& file, std::string& text, std::string& error);

// Parses JSON that may hold // and /* */ comments, nested at most
// kMaxJsonDepth deep. On failure returns nothing and sets `error` to
// "name:line:column: what is wrong".
std::optional<nlohmann::json> parse_json_text(const std::string& text, const std::string& name,
                                              std::string& error);

// Both of the above.
std::optional<nlohmann::json> read_json_file(const std::filesystem::path& file, std::string& error);

// The keys of object `j` that are not in `allowed`, in the object's order.
template <class Allowed>
std::vector<std::string> unknown_keys(const nlohmann::json& j, const Allowed& allowed) {
  std::vector<std::string> out;
  for (const auto& [key, value] : j.items()) {
    bool known = false;
    for (std::string_view a : allowed) known = known || a == key;
    if (!known) out.push_back(key);
  }
  return out;
}
inline std::vector<std::string> unknown_keys(const nlohmann::json& j,
                                             std::initializer_list<std::string_view> allowed) {
  return unknown_keys<std::initializer_list<std::string_view>>(j, allowed);
}

// "a, b, c" for the words of `items` (each item as `word` gives it), for
// messages that list what is allowed.
template <class Range, class Word = std::identity>
std::string join(const Range& items, Word word = {}) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += ", ";
    out += word(item);
  }
  return out;
}

}  // namespace ph

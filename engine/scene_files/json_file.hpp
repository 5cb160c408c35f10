#pragma once
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace ph {

// Reads a JSON file that may hold // and /* */ comments. On failure returns
// nothing and sets `error` to "file:line:column: what is wrong".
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

/*
 * Decides by name alone whether a key is lasting: an exact, case-sensitive match with a fixed
 * list, or a level unlock within range.
 */
#include <string_view>

#include "engine/store/settings_store.hpp"

namespace ph {

bool is_lasting_key(std::string_view key) {
  static constexpr std::string_view kKeys[] = {"coins",    "stars", "bar",    "ebottle",
                                               "TUTORIAL", "timer", "reward", "ad"};
  for (std::string_view lasting : kKeys) {
    if (key == lasting) return true;
  }
  // Level unlocks: "level2" ... "level15", written without leading zeros.
  constexpr std::string_view kLevel = "level";
  if (!key.starts_with(kLevel)) return false;
  const std::string_view digits = key.substr(kLevel.size());
  // "level" and "level07" stop here, "level16" only at the range check. Two digits at most also
  // keep the sum below from overflowing.
  if (digits.empty() || digits.size() > 2 || digits.front() == '0') return false;
  int level = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    level = level * 10 + (c - '0');
  }
  return level >= 2 && level <= 15;
}

}  // namespace ph

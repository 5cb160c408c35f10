/*
 * Answers two questions about stored keys: which difficulty is in force, and whether a key must
 * survive a crash.
 */
#include "game/state/keys.hpp"

#include <algorithm>

#include "engine/core/key_value_store.hpp"

namespace game::keys {

int difficulty_level(const ph::KeyValueStore& store) {
  // A snapshot tells a missing key from a stored 0, which means easy; get_int reads both as 0.
  const auto all = store.snapshot();
  auto it = all.find(std::string(difficulty));
  if (it == all.end() || !std::holds_alternative<int32_t>(it->second)) return difficulty_normal;
  // A stored 7 reads as 2, and -3 as 0.
  return std::clamp<int>(std::get<int32_t>(it->second), difficulty_easy, difficulty_hard);
}

bool is_lasting(std::string_view key) {
  for (std::string_view k : lasting) {
    if (key == k) return true;
  }
  for (std::string_view k :
       {difficulty, practice, set_look, set_invert_y, set_fov, set_master, set_music, set_effects,
        set_fullscreen, set_captions, set_simulated_ads, set_saved})
    if (key == k) return true;
  if (key.starts_with(set_key_prefix)) return true;
  // A level unlock, written without leading zeros.
  if (!key.starts_with(level_prefix)) return false;
  const std::string_view digits = key.substr(level_prefix.size());
  // Two digits at most keep the sum below 100. "level15" gives 1, then 15, and passes; "level1"
  // falls below the range and "level07" stops here.
  if (digits.empty() || digits.size() > 2 || digits.front() == '0') return false;
  int stage = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    stage = stage * 10 + (c - '0');
  }
  return stage >= first_locked_level && stage <= last_level;
}

}  // namespace game::keys

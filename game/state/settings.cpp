#include "game/state/settings.hpp"

#include "engine/core/key_value_store.hpp"
#include "game/state/keys.hpp"

namespace game {

// A setting's key holds its value plus one, so that a missing key (read as
// 0) is told apart from a setting of 0 and reads as the default. The two the
// teacher reads, difficulty and practice, hold their plain values; until the
// settings were first written (keys::set_saved), difficulty is the default.
const SettingKey kSettingKeys[6] = {
    {keys::set_look, &Settings::look, 10, 1000},
    {keys::set_fov, &Settings::fov, 50, 100},
    {keys::set_master, &Settings::master, 0, 100},
    {keys::set_music, &Settings::music, 0, 100},
    {keys::set_effects, &Settings::effects, 0, 100},
    {keys::difficulty, &Settings::difficulty, 0, 2},
};

const SettingFlag kSettingFlags[5] = {
    {keys::set_invert_y, &Settings::invert_y},
    {keys::set_fullscreen, &Settings::fullscreen},
    {keys::set_captions, &Settings::captions},
    {keys::practice, &Settings::practice},
    {keys::set_simulated_ads, &Settings::simulated_ads},
};

namespace {

bool plain(std::string_view key) {
  return key == keys::difficulty || key == keys::practice;
}

}  // namespace

Settings read_settings(const ph::KeyValueStore& store, std::vector<std::string>* bad) {
  Settings s;
  const Settings defaults;
  auto wrong = [&](std::string_view key) {
    if (bad) bad->emplace_back(key);
  };
  for (const SettingKey& k : kSettingKeys) {
    std::int64_t raw = store.get_int(k.key);
    if (!plain(k.key)) {
      if (raw == 0) continue;  // never set
      raw -= 1;
    }
    if (raw < k.min || raw > k.max) {
      wrong(k.key);
      s.*k.field = defaults.*k.field;
      continue;
    }
    s.*k.field = static_cast<int>(raw);
  }
  if (store.get_int(keys::set_saved) == 0) s.difficulty = defaults.difficulty;
  for (const SettingFlag& k : kSettingFlags) {
    std::int32_t raw = store.get_int(k.key);
    if (!plain(k.key)) {
      if (raw == 0) continue;
      raw -= 1;
    }
    if (raw != 0 && raw != 1) {
      wrong(k.key);
      continue;
    }
    s.*k.field = raw == 1;
  }
  return s;
}

void write_settings(ph::KeyValueStore& store, const Settings& s) {
  for (const SettingKey& k : kSettingKeys) {
    int v = s.*k.field;
    store.set_int(k.key, plain(k.key) ? v : v + 1);
  }
  for (const SettingFlag& k : kSettingFlags) {
    int v = s.*k.field ? 1 : 0;
    store.set_int(k.key, plain(k.key) ? v : v + 1);
  }
  store.set_int(keys::set_saved, 1);
}

}  // namespace game

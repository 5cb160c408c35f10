/*
 * Converts the player's settings and key bindings between their typed form and the key-value
 * store. Two tables pair each store key with a member of Settings, so reading and writing walk the
 * same rows and stay in step. Bindings are read on top of the defaults, and rebinding reads the
 * whole set, changes one or two actions and writes the set back.
 */
#include "game/state/settings.hpp"

#include <optional>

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

// Reading and writing both ask this, so a key is shifted by one in both directions or in neither.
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
    // Held in 64 bits, so taking one off cannot overflow even at the lowest 32-bit value.
    std::int64_t raw = store.get_int(k.key);
    if (!plain(k.key)) {
      if (raw == 0) continue;  // never set
      // A stored 61 becomes a field of view of 60, and the range check below works on that real
      // value.
      raw -= 1;
    }
    if (raw < k.min || raw > k.max) {
      wrong(k.key);
      s.*k.field = defaults.*k.field;
      continue;
    }
    s.*k.field = static_cast<int>(raw);
  }
  // Without this a fresh store's missing difficulty would read as 0, easy, rather than 1, normal.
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
    // For a shifted flag a stored 1 is false and 2 is true; practice holds 0 or 1 as it is.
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
  // From here on a stored difficulty of 0 counts as a real choice of easy.
  store.set_int(keys::set_saved, 1);
}

std::string key_binding_key(ph::DesktopAction a) {
  return std::string(keys::set_key_prefix) + std::string(ph::action_id(a));
}

ph::KeyBindings read_key_bindings(const ph::KeyValueStore& store, std::vector<std::string>* bad) {
  ph::KeyBindings b = ph::KeyBindings::defaults();
  for (ph::DesktopAction a : ph::kAllDesktopActions) {
    const std::string key = key_binding_key(a);
    const std::string& raw = store.get_string(key);
    if (raw.empty()) continue;
    auto name = ph::canonical_key_name(raw);
    bool taken = false;
    // Only earlier actions are compared, as their keys are settled while later ones still show
    // defaults that may change. So two actions that swapped their default keys both load: the
    // first takes the second's default, then the second takes the first's.
    for (ph::DesktopAction before : ph::kAllDesktopActions) {
      if (before == a) break;
      if (name && b.key(before) == *name) taken = true;
    }
    if (!name || (*name == "Escape" && a != ph::DesktopAction::pause) || taken) {
      if (bad) bad->push_back(key);
      continue;
    }
    b.set(a, *name);
  }
  // A default that a stored key took leaves two actions on one key: the
  // defaults, then, for all.
  for (ph::DesktopAction a : ph::kAllDesktopActions)
    if (b.action_of(b.key(a)) != a) return ph::KeyBindings::defaults();
  return b;
}

void write_key_bindings(ph::KeyValueStore& store, const ph::KeyBindings& bindings) {
  for (ph::DesktopAction a : ph::kAllDesktopActions)
    store.set_string(key_binding_key(a), bindings.key(a));
}

// Each refusal returns before the write at the end, so the stored bindings change only when the
// new key is accepted.
std::string rebind_key(ph::KeyValueStore& store, ph::DesktopAction action, const std::string& key) {
  auto name = ph::canonical_key_name(key);
  const std::string title(ph::action_title(action));
  if (!name) return "The game does not know the key \"" + key + "\"";
  if (*name == "Escape" && action != ph::DesktopAction::pause)
    return "Escape is kept for pausing and backing out: " + title + " stays on " +
           read_key_bindings(store).key(action);
  ph::KeyBindings b = read_key_bindings(store);
  const std::string old = b.key(action);
  if (old == *name) return title + " stays on " + old;
  std::optional<ph::DesktopAction> other = b.action_of(*name);
  // An exchange would hand Escape to the other action, and only pause may hold it.
  if (other && old == "Escape")
    return *name + " is " + std::string(ph::action_title(*other)) +
           "'s key, and Escape cannot go there: choose a free key";
  b.set(action, *name);
  std::string said = title + " is now on " + *name;
  if (other) {
    b.set(*other, old);
    said += "; " + std::string(ph::action_title(*other)) + " took " + old + " in exchange";
  }
  // Writes every action, not just the changed ones, so both halves of an exchange are stored and
  // defaults become explicit keys.
  write_key_bindings(store, b);
  return said;
}

}  // namespace game

#pragma once
// The player's settings, each a lasting key of its own in the settings
// store. A missing key is the default; a value the game cannot use (wrong
// form, out of range) is the default too, and reading says which key it was.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/desktop_controls.hpp"

namespace ph {
class KeyValueStore;
}

namespace game {

struct Settings {
  // Look sensitivity in hundredths: 100 is 1.0, from 10 to 1000.
  int look = 100;
  bool invert_y = false;
  int fov = 60;  // vertical field of view, degrees, 50 to 100
  // Volumes in percent, 0 to 100.
  int master = 100;
  int music = 80;
  int effects = 100;
  bool fullscreen = false;
  bool captions = true;
  int difficulty = 1;  // 0 easy, 1 normal, 2 hard
  bool practice = false;
  // The full set of simulated adverts, forced ones too, as a phone has them.
  bool simulated_ads = false;

  bool operator==(const Settings&) const = default;
};

// One setting as the store keeps it.
struct SettingKey {
  std::string_view key;
  int Settings::*field;
  int min, max;
};
// Booleans are kept as 0/1 in ints like the rest.
struct SettingFlag {
  std::string_view key;
  bool Settings::*field;
};
extern const SettingKey kSettingKeys[6];
extern const SettingFlag kSettingFlags[5];

// Reads the settings; each key that held a value the game cannot use is
// named in `bad` (if given) and reads as its default.
Settings read_settings(const ph::KeyValueStore& store, std::vector<std::string>* bad = nullptr);
void write_settings(ph::KeyValueStore& store, const Settings& settings);

// The desktop key bindings, a lasting key per action holding the key's name.
// A name the game does not know, Escape (it backs out of choosing) or a key
// another action holds already reads as the action's default, named in `bad`.
std::string key_binding_key(ph::DesktopAction a);
ph::KeyBindings read_key_bindings(const ph::KeyValueStore& store,
                                  std::vector<std::string>* bad = nullptr);
void write_key_bindings(ph::KeyValueStore& store, const ph::KeyBindings& bindings);

// Binds `key` to `action`. A key another action held goes to it in exchange
// for this action's old key, and the answer says so; Escape is refused, as
// it backs out of choosing. Returns what the player is told.
std::string rebind_key(ph::KeyValueStore& store, ph::DesktopAction action, const std::string& key);

}  // namespace game

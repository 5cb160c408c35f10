#pragma once
// Settings-store key names, in one place so a typo cannot split a key.
#include <string>
#include <string_view>

namespace ph {
class KeyValueStore;
}

namespace game::keys {

// Lasting game state.
inline constexpr std::string_view coins = "coins";
inline constexpr std::string_view stars = "stars";
inline constexpr std::string_view bar = "bar";
inline constexpr std::string_view ebottle = "ebottle";
inline constexpr std::string_view tutorial = "TUTORIAL";
inline constexpr std::string_view timer = "timer";
inline constexpr std::string_view reward = "reward";
inline constexpr std::string_view ad = "ad";
// "level2" to "level15": 1 once that stage is open.
inline constexpr std::string_view level_prefix = "level";
inline constexpr int first_locked_level = 2;
inline constexpr int last_level = 15;
inline std::string level(int stage) {
  return std::string(level_prefix) + std::to_string(stage);
}
// How hard the teacher is: 0 easy, 1 normal (missing reads normal), 2 hard;
// "practice" 1 sends her home.
inline constexpr std::string_view difficulty = "difficulty";
inline constexpr std::string_view practice = "practice";
inline constexpr int difficulty_easy = 0;
inline constexpr int difficulty_normal = 1;
inline constexpr int difficulty_hard = 2;
// The stored difficulty; a store that never had one reads normal, and a
// value out of range reads the nearest level.
int difficulty_level(const ph::KeyValueStore& store);
// The lasting keys above, but for the level unlocks.
inline constexpr std::string_view lasting[] = {coins, stars,  bar, ebottle,    tutorial,
                                               timer, reward, ad,  difficulty, practice};

// The player's settings (game/state/settings.hpp), lasting too; difficulty
// and practice above are settings as well.
inline constexpr std::string_view set_look = "set_look";
inline constexpr std::string_view set_invert_y = "set_inverty";
inline constexpr std::string_view set_fov = "set_fov";
inline constexpr std::string_view set_master = "set_master";
inline constexpr std::string_view set_music = "set_music";
inline constexpr std::string_view set_effects = "set_effects";
inline constexpr std::string_view set_fullscreen = "set_fullscreen";
inline constexpr std::string_view set_captions = "set_captions";
inline constexpr std::string_view set_simulated_ads = "set_simads";
inline constexpr std::string_view set_saved = "set_saved";
// A desktop key binding: the prefix and the action's id ("set_key_jump"),
// holding the key's name; missing is the default key.
inline constexpr std::string_view set_key_prefix = "set_key_";

// Whether `key` is lasting game state: the store commits a frame that changed
// one with a full sync, as its loss would take back progress or money.
bool is_lasting(std::string_view key);

// The stage message board.
inline constexpr std::string_view margaya = "margaya";
inline constexpr std::string_view foot = "foot";
inline constexpr std::string_view complete = "complete";
inline constexpr std::string_view pil = "pil";
inline constexpr std::string_view game = "game";
inline constexpr std::string_view trap = "Trap";
inline constexpr std::string_view anim = "anim";
inline constexpr std::string_view storeitem = "storeitem";
inline constexpr std::string_view dropitem = "dropitem";
inline constexpr std::string_view counter = "counter";
inline constexpr std::string_view use_item = "UseItem";
inline constexpr std::string_view drop_inventory = "DropInventory";

}  // namespace game::keys

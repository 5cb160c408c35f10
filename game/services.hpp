#pragma once
// What the engine is handed by this game: the store's lasting keys, adverts
// whose own rewarded video pays the game's reward, the address opener and
// the names of the on-screen controls.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/pointer_input.hpp"
#include "engine/store/settings_store.hpp"

namespace ph {
class Engine;
class SceneLoader;
class SimulatedAds;
}  // namespace ph

namespace game {

inline constexpr const char* kTitle = "Prank House";  // the window's title
// The labels that say how to play: the scene file holds the touch help, a
// window puts the keyboard and mouse in its place.
inline constexpr const char* kHelpLabel = "controlshelp";
inline constexpr const char* kDesktopHelp =
    "Mouse: look   Click/E: use   Right click/F: open   WASD: walk   Space: jump   Esc: pause";
// The on-screen controls and the keys a window shows on them.
inline constexpr std::pair<const char*, const char*> kKeyHints[] = {
    {"trapbtn", "E"}, {"openbutton", "F"}, {"Jump", "Space"}, {"pause", "Esc"}};
// The camera play looks through: the field of view setting is its.
inline constexpr const char* kPlayCamera = "FPSCamera";

ph::StoreSettings store_settings();
// $PRANKHOUSE_STORE or the per-user data folder's prankhouse/.
ph::StorePlace store_place();

// The stage HUD's touch controls and the buttons the keyboard presses.
ph::PointerControls pointer_controls();

// Sets the engine's services up for this game and adds the game's clips; returns the simulated
// adverts (the engine keeps them alive too).
std::shared_ptr<ph::SimulatedAds> install_services(ph::Engine& engine);

// What a broken data folder says, in two lists: the build list's problems
// (nothing can load) and the stories' (the stages named lose their content).
struct DataProblems {
  std::vector<std::string> build_list;
  std::vector<std::string> stories;
};

// Reads the build list and the stories beside `loader`'s scenes into the
// engine and has it build its scenes with `loader`.
DataProblems load_game_data(ph::Engine& engine, ph::SceneLoader& loader);

}  // namespace game

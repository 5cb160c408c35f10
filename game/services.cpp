/*
 * Hands the engine what is particular to this game: store settings, control names, clips, the
 * address opener, adverts and the scene data. The first three functions only return values;
 * install_services and load_game_data change the engine they are given. Loading runs in a fixed
 * order, build list, then stories, then scene factory, and stops at the first step if the list
 * fails.
 */
#include "game/services.hpp"

#include "engine/core/engine.hpp"
#include "engine/platform/open_url.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/scene_files/scene_loader.hpp"
#include "game/audio/clips.hpp"
#include "game/stage/mission_book.hpp"
#include "game/state/keys.hpp"
#include "game/state/rewards.hpp"

namespace game {

ph::StoreSettings store_settings() {
  return {.lasting = keys::is_lasting};
}

ph::StorePlace store_place() {
  return {"PRANKHOUSE_STORE", "prankhouse"};
}

// The names trapbtn, openbutton and Jump also stand in kKeyHints, so a renamed control has to
// change in both places.
ph::PointerControls pointer_controls() {
  return {.stick = "movestick",
          .look = "lookarea",
          .jump = "Jump",
          .sneak = "Sneak",
          .e_button = "trapbtn",
          .f_button = "openbutton",
          .escape_script = "UISCRIPT",
          .escape_operation = "Pausebtn",
          .resume_operation = "resume",
          .play_view = "Gameplayui",
          .panels = "PanelsUI",
          // B presses the one that shows: on the pause panel it plays on.
          .back_operations = {"resume", "close", "closecoinsbuy", "closestarsbuy", "coinpanelclose",
                              "starpanelclose", "energypanelclose", "enoughcoinpanelclose",
                              "exitstore", "closepanel", "CrossButton", "EXIT", "homebtn"}};
}

std::shared_ptr<ph::SimulatedAds> install_services(ph::Engine& engine) {
  register_clips();
  engine.set_url_opener([](std::string_view url) { return ph::open_url(url); });
  // The reward callback holds the engine by reference and asks for its store only when a video
  // pays, so the engine must outlive the callback.
  return ph::install_simulated_ads(engine, [&engine] { pay_rewarded_video(engine.store()); });
}

DataProblems load_game_data(ph::Engine& engine, ph::SceneLoader& loader) {
  DataProblems problems;
  ph::BuildList list;
  const auto file = loader.scenes_dir() / "build_list.json";
  if (!ph::load_build_list(file, list, problems.build_list)) {
    // A failed load must leave at least one line here, as callers learn of the failure only from a
    // non-empty list.
    if (problems.build_list.empty()) problems.build_list.push_back(file.string() + ": unreadable");
    return problems;
  }
  engine.build_list() = list;
  // Story problems are collected but do not stop the load: the factory is still set below.
  use_missions(loader.scenes_dir(), list, problems.stories);
  engine.set_scene_factory(loader.factory());
  return problems;
}

}  // namespace game

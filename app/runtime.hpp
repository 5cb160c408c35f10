#pragma once
// Everything a run of the game needs: the data folder, the build list, the
// store and the engine, set up from the command line.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "engine/core/engine.hpp"
#include "engine/scene_files/scene_loader.hpp"

namespace ph {
class SimulatedAds;
}

namespace ph::app {

class Recorder;

struct Runtime {
  std::filesystem::path data_dir;
  std::unique_ptr<SceneLoader> loader;
  std::unique_ptr<Engine> engine;
  std::shared_ptr<SimulatedAds> ads;      // also held by the engine
  std::vector<std::string> story_errors;  // what the stories lack, for the scene check
  Recorder* recorder = nullptr;           // --record: owned by the program, gone before the engine
};

// The folder that holds scenes/build_list.json: --data, else next to the
// program (build tree), else ../share/prankhouse (installed).
std::optional<std::filesystem::path> find_data_dir(const std::string& from_command_line,
                                                   std::vector<std::string>& looked_in);

// Null with `errors` filled when the data cannot be found or read.
std::unique_ptr<Runtime> make_runtime(const Options& options, std::vector<std::string>& errors);

}  // namespace ph::app

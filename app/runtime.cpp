/*
 * Finds the data folder and builds a Runtime from the command line in a fixed order. The scene
 * loader needs the folder, the engine needs an open settings store, the services are installed
 * into that engine, and the game data is loaded through both engine and loader. The choices for
 * adverts, seed and difficulty are applied last, on the finished engine. A failure on the way
 * returns null and adds its messages to the caller's list.
 */
#include "app/runtime.hpp"

#include <system_error>

#include "engine/core/log.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/store/settings_store.hpp"
#include "game/services.hpp"
#include "game/state/keys.hpp"

namespace ph::app {
namespace fs = std::filesystem;

namespace {

fs::path program_dir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, the current directory stands in for the program's folder.
  return ec ? fs::current_path() : exe.parent_path();
}

}  // namespace

std::optional<fs::path> find_data_dir(const std::string& from_command_line,
                                      std::vector<std::string>& looked_in) {
  std::vector<fs::path> candidates;
  // A folder given on the command line is the only candidate, so a wrong one fails instead of
  // falling back to the built-in places.
  if (!from_command_line.empty()) {
    candidates.push_back(from_command_line);
  } else {
    fs::path dir = program_dir();
    candidates.push_back(dir / "data");
    // For a program in /opt/x/bin this gives /opt/x/share/prankhouse.
    candidates.push_back(dir.parent_path() / "share" / "prankhouse");
  }
  for (const auto& c : candidates) {
    // Noted before the test, so that the error message can list the places that failed.
    looked_in.push_back(c.string());
    std::error_code ec;
    // The error_code form makes an unreadable folder count as not found instead of throwing.
    if (fs::is_regular_file(c / "scenes" / "build_list.json", ec)) return c;
  }
  return std::nullopt;
}

std::unique_ptr<Runtime> make_runtime(const Options& options, std::vector<std::string>& errors) {
  std::vector<std::string> looked_in;
  auto data = find_data_dir(options.data, looked_in);
  if (!data) {
    std::string where;
    for (const auto& l : looked_in) where += (where.empty() ? "" : ", ") + l;
    errors.push_back("cannot find the game's data (scenes/build_list.json); looked in " + where +
                     "; use --data DIR");
    return nullptr;
  }
  auto rt = std::make_unique<Runtime>();
  rt->data_dir = *data;
  rt->loader = std::make_unique<SceneLoader>(*data / "scenes");
  std::string store_path = default_store_path(options.store, game::store_place());
  log_debug("store: ", store_path);
  rt->engine =
      std::make_unique<Engine>(SettingsStore::open_file(store_path, game::store_settings()));
  rt->ads = game::install_services(*rt->engine);
  // A broken story stops the game like a broken build list; the scene check
  // lists the story's problems under their scenes instead.
  game::DataProblems problems = game::load_game_data(*rt->engine, *rt->loader);
  if (!problems.build_list.empty()) {
    errors.insert(errors.end(), problems.build_list.begin(), problems.build_list.end());
    return nullptr;
  }
  if (!problems.stories.empty() && !options.check_scenes) {
    errors.insert(errors.end(), problems.stories.begin(), problems.stories.end());
    return nullptr;
  }
  // Non-empty here only when check_scenes is set, because the test above has returned otherwise.
  rt->story_errors = std::move(problems.stories);
  if (auto mode = parse_ad_mode(options.ads)) rt->ads->set_mode(*mode);
  if (options.seed) rt->engine->seed(*options.seed);
  if (options.difficulty) rt->engine->store().set_int(game::keys::difficulty, *options.difficulty);
  return rt;
}

}  // namespace ph::app

// prankhouse: the game. Headless runs, scenarios and scene checks for now;
// the window comes with the renderer.
#include <iostream>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "app/check_scenes.hpp"
#include "app/options.hpp"
#include "app/play_commands.hpp"
#include "app/runtime.hpp"
#include "app/scenario_runner.hpp"
#include "engine/core/log.hpp"

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;

int run_headless(ph::app::Runtime& rt, const std::string& scene, double seconds) {
  std::vector<std::string> errors;
  if (!rt.engine->load_scene_now(scene, &errors)) {
    std::cerr << "prankhouse: cannot load scene \"" << scene << "\"\n";
    for (const auto& e : errors) std::cerr << "  " << e << "\n";
    return 1;
  }
  double end = rt.engine->time().unscaled_time() + seconds;
  while (rt.engine->time().unscaled_time() < end - 1e-6) rt.engine->frame(kHeadlessFrame);
  ph::log_info("headless: ran ", seconds, " s of scene ", rt.engine->scene()->name());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ph::app;
  Options options;
  std::string error;
  if (!parse_options(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::cerr << "prankhouse: " << error << "\n" << usage();
    return 2;
  }
  if (options.help) {
    std::cout << usage();
    return 0;
  }
  if (!options.log_level.empty()) {
    ph::LogLevel level;
    if (!ph::Log::parse_level(options.log_level, level)) {
      std::cerr << "prankhouse: unknown log level \"" << options.log_level << "\"\n";
      return 2;
    }
    ph::Log::set_level(level);
  }

  std::vector<std::string> errors;
  auto rt = make_runtime(options, errors);
  if (!rt) {
    for (const auto& e : errors) std::cerr << "prankhouse: " << e << "\n";
    return 1;
  }

  if (options.check_scenes) return check_scenes(*rt, std::cout);
  if (options.autoplay) {
    AutoplaySettings bot;
    bot.freeze_teacher = !options.autoplay_teacher;
    return run_autoplay(*rt->engine, options.scene, bot, std::cout);
  }

  if (!options.scenario.empty()) {
    ScenarioRunner runner(*rt->engine, std::cout, std::cerr);
    add_play_commands(runner);
    if (!options.scene.empty()) {
      if (!rt->engine->load_scene_now(options.scene, &errors)) {
        for (const auto& e : errors) std::cerr << "prankhouse: " << e << "\n";
        return 2;
      }
      runner.run_frames(1);
    }
    return runner.run_file(options.scenario);
  }

  std::string scene = options.scene;
  if (!options.headless) {
    // No window yet: play the smoke scene headless so the build can be seen working.
    std::cout << "prankhouse: the window is not built yet; running the headless game on the "
                 "smoke scene for 10 seconds instead.\n";
    if (scene.empty()) scene = "smoke";
    if (!options.seconds) options.seconds = 10;
  }
  if (scene.empty()) {
    auto first = rt->engine->build_list().first();
    if (!first) {
      std::cerr << "prankhouse: the build list holds no scene\n";
      return 1;
    }
    scene = *first;
  }
  return run_headless(*rt, scene, options.seconds.value_or(10));
}

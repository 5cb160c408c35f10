// prankhouse: the game. In a window by default; headless for tests, scenario
// files and scene checks.
#include <iostream>
#include <string>
#include <vector>

#include "app/audio_recording.hpp"
#include "app/autoplay.hpp"
#include "app/bake_nav.hpp"
#include "app/check_layout.hpp"
#include "app/check_scenes.hpp"
#include "app/options.hpp"
#include "app/recorder.hpp"
#include "app/register_types.hpp"
#include "app/runtime.hpp"
#include "app/soak.hpp"
#include "app/window_commands.hpp"
#include "app/windowed.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"

namespace {

// Each headless frame advances the engine by this step, however long the frame really took.
constexpr double kHeadlessFrame = 1.0 / 60.0;

// Loads the scene and steps the engine until the asked span of unscaled time has passed, so slowed
// or paused game time does not stretch the run. Zero seconds runs no frame.
int run_headless(ph::app::Runtime& rt, const std::string& scene, double seconds) {
  std::vector<std::string> errors;
  if (!rt.engine->load_scene_now(scene, &errors)) {
    std::cerr << "prankhouse: cannot load scene \"" << scene << "\"\n";
    for (const auto& e : errors) std::cerr << "  " << e << "\n";
    return 1;
  }
  if (rt.recorder) rt.recorder->scene_loaded(scene);
  // The loop below stops a millionth of a second early, because sums of 1/60 can fall just short
  // of the end and would cost one more frame.
  double end = rt.engine->time().unscaled_time() + seconds;
  while (rt.engine->time().unscaled_time() < end - 1e-6) rt.engine->frame(kHeadlessFrame);
  ph::log_info("headless: ran ", seconds, " s of scene ", rt.engine->scene()->name());
  return 0;
}

// What the flags ask for, once the program is set up.
int run_program(ph::app::Runtime& rt, const ph::app::Options& options) {
  using namespace ph::app;
  // The order decides which flag wins. Soak and autoplay come before the window test, which is
  // fine because parse_options accepts them only with --headless.
  if (options.soak) {
    ph::app::SoakSettings soak;
    soak.seconds = *options.soak;
    return run_soak(*rt.engine, soak, std::cout);
  }
  if (options.autoplay) {
    AutoplaySettings bot;
    bot.freeze_teacher = !options.autoplay_teacher;
    bot.report = options.autoplay_report;
    return run_autoplay(*rt.engine, options.scene, bot, std::cout, rt.recorder);
  }

  // A scenario without --headless also goes this way, inside the options; the branches after this
  // are headless.
  if (!options.headless) return run_windowed(rt, options);
  if (!options.scenario.empty()) return run_scenario(rt, options, nullptr);

  std::string scene = options.scene;
  if (scene.empty()) {
    auto first = rt.engine->build_list().first();
    if (!first) {
      std::cerr << "prankhouse: the build list holds no scene\n";
      return 1;
    }
    scene = *first;
  }
  return run_headless(rt, scene, options.seconds.value_or(10));
}

}  // namespace

// Sets the program up in a fixed order and returns its exit code: 2 for a bad command line, 1 when
// setting up or finishing fails, else what the chosen run returns.
int main(int argc, char** argv) {
  using namespace ph::app;
  register_program_types();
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
  // Done before the runtime is made, so that messages logged meanwhile obey the level.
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

  // These jobs return before a recorder or a sound file is opened, so they leave neither behind.
  if (options.check_scenes) return check_scenes(*rt, std::cout);
  if (options.bake_nav) return bake_nav(*rt, std::cout);
  if (options.check_layout)
    return check_layout(*rt, options.check_layout->first, options.check_layout->second, std::cout);
  // Made after the runtime, so it goes first: it holds on to the engine.
  std::unique_ptr<Recorder> recorder;
  if (!options.record.empty()) {
    recorder = Recorder::open(options.record, *rt->engine, error);
    if (!recorder) {
      std::cerr << "prankhouse: " << error << "\n";
      return 1;
    }
    // The runtime gets a plain pointer; the unique_ptr here keeps ownership.
    rt->recorder = recorder.get();
    // Tests in the same order as run_program, so the label names the run that really takes place.
    std::string what = options.autoplay            ? "the autoplay bot"
                       : !options.scenario.empty() ? "scenario " + options.scenario
                       : options.headless          ? "a headless run"
                                                   : "play in the window";
    recorder->begin(what, options.ads);
  }
  // Declared last and so destroyed first, while the engine still exists.
  std::unique_ptr<AudioRecording> audio;
  if (!options.record_audio.empty()) {
    audio = AudioRecording::open(options.record_audio, *rt->engine, options.seconds, error);
    if (!audio) {
      std::cerr << "prankhouse: " << error << "\n";
      return 1;
    }
  }
  int rc = run_program(*rt, options);
  // Finished even after a failed run; an error here replaces that run's exit code with 1.
  if (audio && !audio->finish(error)) {
    std::cerr << "prankhouse: " << error << "\n";
    return 1;
  }
  return rc;
}

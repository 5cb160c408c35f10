/*
 * Registers the commands about the window and the advert overlay, and runs a whole scenario for
 * the program. run_scenario builds the runner, registers commands, connects input and recorder,
 * loads the requested scene and only then runs the file, so each line finds everything in place.
 */
#include "app/window_commands.hpp"

#include <iostream>

#include "app/options.hpp"
#include "app/play_commands.hpp"
#include "app/recorder.hpp"
#include "app/runtime.hpp"
#include "app/scenario_runner.hpp"
#include "engine/core/engine.hpp"
#include "engine/platform/simulated_ads.hpp"

namespace ph::app {

void add_window_commands(ScenarioRunner& runner, Screenshooter shoot) {
  runner.add_action(
      "screenshot", 1, 1,
      [shoot = std::move(shoot)](const ScenarioRunner::Args& a,
                                 std::optional<ScenarioRunner::Failure>& fail) {
        if (!shoot) {
          fail = ScenarioRunner::Failure{"screenshot needs the window; this run is headless"};
          return;
        }
        std::string error;
        if (!shoot(a[0].text, error)) fail = ScenarioRunner::Failure{error};
      });
  // The handlers keep this pointer and are stored in the runner itself, so they must not be used
  // after it is gone.
  ScenarioRunner* r = &runner;
  runner.add_query("overlay", 0,
                   [r](const ScenarioRunner::Args&, std::optional<ScenarioRunner::Failure>&) {
                     const std::string& o = r->ads().overlay();
                     // An empty overlay name shows as "-", so the output line still has a value.
                     return QueryValue::of_word(o.empty() ? "-" : o);
                   });
  // As a press on the overlay's close button does.
  runner.add_action("adclose", 0, 0,
                    [r](const ScenarioRunner::Args&, std::optional<ScenarioRunner::Failure>&) {
                      SimulatedAds& ads = r->ads();
                      // With no overlay up this prints a note and succeeds, and no frame runs.
                      if (ads.overlay().empty()) {
                        r->out() << "adclose ignored\n";
                        return;
                      }
                      ads.close_overlay();
                      r->run_frames(1);
                    });
}

int run_scenario(Runtime& rt, const Options& options, Screenshooter shoot,
                 const std::function<int(ScenarioRunner&)>& at_end,
                 const std::function<void(ScenarioRunner&)>& setup) {
  ScenarioRunner runner(*rt.engine, *rt.ads, std::cout, std::cerr);
  add_play_commands(runner);
  add_window_commands(runner, std::move(shoot));
  // A given setup replaces the headless look settings, so it has to arrange the input itself.
  if (setup)
    setup(runner);
  else
    set_headless_look(runner, static_cast<float>(options.look_sensitivity), options.invert_y);
  // A recording writes the scenario's lines as they run: they are its input.
  if (rt.recorder) runner.set_action_observer(rt.recorder);
  if (!options.scene.empty()) {
    std::vector<std::string> errors;
    // A scene that does not load gives the same code as a bad line, and neither the file nor
    // at_end runs.
    if (!rt.engine->load_scene_now(options.scene, &errors)) {
      for (const auto& e : errors) std::cerr << "prankhouse: " << e << "\n";
      return 2;
    }
    if (rt.recorder) rt.recorder->scene_loaded(options.scene);
    // Gives the scene its first frame before the first line of the file acts on it.
    runner.run_frames(1);
  }
  int code = runner.run_file(options.scenario);
  // After a bad line at_end is skipped. A failed expectation keeps its 1 even if at_end returns
  // something else; only 0 is replaced.
  if (at_end && code != 2) {
    int more = at_end(runner);
    if (code == 0) code = more;
  }
  return code;
}

}  // namespace ph::app

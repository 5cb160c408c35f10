// What the keys' focus costs on stage 1's pause panel, over the whole house:
// finding the buttons a press reaches (once a frame while the highlight
// shows) and a step of the arrows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene_files/scene_loader.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_focus.hpp"
#include "game/services.hpp"
#include "game/stage/gameover.hpp"

namespace {

constexpr double kDt = 1.0 / 60;

// Stage 1 past its intro, paused.
std::unique_ptr<ph::Engine> paused_stage(std::string& error) {
  // Static, so the loader is built on the first call and shared by both benchmarks, and it
  // outlives each engine returned from here.
  static ph::SceneLoader loader(std::string(PH_BENCH_DATA_DIR) + "/scenes");
  auto engine = std::make_unique<ph::Engine>(ph::SettingsStore::in_memory());
  game::install_services(*engine);
  game::load_game_data(*engine, loader);
  if (!engine->load_scene_now("scene1")) {
    error = "scene1 does not load";
    // The engine comes back non-null even on failure, so callers must test the error text before
    // they touch the scene.
    return engine;
  }
  ph::Scene& s = *engine->scene();
  // 430 steps of 1/60 s are about 7.2 s of game time, run before the first button is pressed.
  for (int i = 0; i < 430; ++i) engine->frame(kDt);
  s.find_any("Player")->get<game::Gameover>()->okbutton();
  // Frames run between one press and the next, so the stage can act on each before the following
  // button is looked up.
  engine->frame(kDt);
  s.find_any("skipbutton")->get<ph::Button>()->click();
  for (int i = 0; i < 3; ++i) engine->frame(kDt);
  s.find_any("pause")->get<ph::Button>()->click();
  for (int i = 0; i < 3; ++i) engine->frame(kDt);
  if (!s.find("pausepanel")) error = "the pause panel did not open";
  return engine;
}

void BM_FocusRefreshOnThePausePanel(benchmark::State& state) {
  std::string error;
  auto engine = paused_stage(error);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  ph::UiLayout layout(1280, 720);
  ph::UiFocus focus;
  for (auto _ : state) {
    // Only the refresh is timed; building the stage and the layout stays outside the loop.
    focus.refresh(engine->scene(), engine->scene_generation(), layout);
    benchmark::DoNotOptimize(focus.focused());
  }
  state.counters["buttons"] = static_cast<double>(focus.targets().size());
  state.counters["objects"] = static_cast<double>(engine->scene()->objects().size());
}
BENCHMARK(BM_FocusRefreshOnThePausePanel)->Unit(benchmark::kMicrosecond);

void BM_FocusStep(benchmark::State& state) {
  std::string error;
  auto engine = paused_stage(error);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  ph::UiLayout layout(1280, 720);
  // Gathered once before timing, so the loop measures the step alone and not the search for
  // buttons.
  std::vector<ph::UiElement> targets = ph::focus_targets(*engine->scene(), layout);
  std::size_t at = 0;
  for (auto _ : state) {
    auto to = ph::focus_step(targets, at, ph::FocusMove::down);
    // Each step starts where the last one landed; when there is no step to take, the walk restarts
    // at index 0.
    at = to ? *to : 0;
    benchmark::DoNotOptimize(at);
  }
}
BENCHMARK(BM_FocusStep);

}  // namespace

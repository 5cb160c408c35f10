// How much faster than real time the headless game runs whole pieces of play:
// stage 1's chain scenario (loads included), ten minutes of a stage left
// running, and the bot playing all fifteen stages with the teacher frozen.
// Also counts the heap allocations of a steady headless frame: the program's
// operator new counts every call.
#include <benchmark/benchmark.h>

// The counting operator new below hands out malloc memory and its delete frees
// it; GCC cannot see that they pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "app/autoplay.hpp"
#include "app/play_commands.hpp"
#include "app/scenario_runner.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/scene_files/scene_loader.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "game/characters/teacher_ai.hpp"
#include "game/services.hpp"
#include "game/stage/gameover.hpp"

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return ::operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

constexpr double kDt = 1.0 / 60;

ph::SceneLoader& loader() {
  static ph::SceneLoader l(std::string(PH_BENCH_DATA_DIR) + "/scenes");
  return l;
}

struct World {
  World() : engine(std::make_unique<ph::Engine>(ph::SettingsStore::in_memory())) {
    ads = game::install_services(*engine);
    game::load_game_data(*engine, loader());
  }
  std::unique_ptr<ph::Engine> engine;
  std::shared_ptr<ph::SimulatedAds> ads;
};

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The log would print every load; the figures are what matter here.
struct QuietLog {
  QuietLog() { ph::Log::set_level(ph::LogLevel::error); }
};

void BM_Stage1ScenarioRealtime(benchmark::State& state) {
  QuietLog quiet;
  const std::filesystem::path file =
      std::filesystem::path(PH_BENCH_SOURCE_DIR) / "tests/scenarios/stage1_chain.txt";
  double game = 0, wall = 0;
  for (auto _ : state) {
    World w;
    std::ostringstream out, err;
    ph::app::ScenarioRunner runner(*w.engine, *w.ads, out, err);
    ph::app::add_play_commands(runner);
    const double start = w.engine->time().unscaled_time();
    const auto t0 = std::chrono::steady_clock::now();
    if (runner.run_file(file) != 0)
      return state.SkipWithError(("scenario failed: " + err.str()).c_str());
    wall += seconds_since(t0);
    game += w.engine->time().unscaled_time() - start;
  }
  state.counters["game_s"] = game / static_cast<double>(state.iterations());
  state.counters["x_realtime"] = game / wall;
}
BENCHMARK(BM_Stage1ScenarioRealtime)->Iterations(3)->Unit(benchmark::kMillisecond);

// `--seconds 600` of stage 1: the objective panel, then the stage left idle.
void BM_Stage1TenMinutesRealtime(benchmark::State& state) {
  QuietLog quiet;
  double wall = 0;
  for (auto _ : state) {
    World w;
    const auto t0 = std::chrono::steady_clock::now();
    w.engine->load_scene_now("scene1");
    for (int i = 0; i < 600 * 60; ++i) w.engine->frame(kDt);
    wall += seconds_since(t0);
  }
  state.counters["x_realtime"] = 600.0 * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_Stage1TenMinutesRealtime)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AutoplayAllStagesRealtime(benchmark::State& state) {
  QuietLog quiet;
  double game = 0, wall = 0;
  int done = 0;
  for (auto _ : state) {
    World w;
    ph::app::AutoplaySettings settings;
    settings.freeze_teacher = true;
    const auto t0 = std::chrono::steady_clock::now();
    for (int stage = 1; stage <= 15; ++stage) {
      auto r = ph::app::autoplay_scene(*w.engine, "scene" + std::to_string(stage), settings);
      game += r.seconds;
      done += r.done() ? 1 : 0;
    }
    wall += seconds_since(t0);
  }
  state.counters["stages_done"] = done / static_cast<double>(state.iterations());
  state.counters["game_s"] = game / static_cast<double>(state.iterations());
  state.counters["x_realtime"] = game / wall;
}
BENCHMARK(BM_AutoplayAllStagesRealtime)->Iterations(1)->Unit(benchmark::kMillisecond);

// Stage 1 in play after its objective panel, nobody touching anything: the
// frames a player idling in a room costs. Warmed up first, so routines,
// lookups and buffers have reached their steady size.
void BM_SteadyFrameAllocations(benchmark::State& state) {
  QuietLog quiet;
  World w;
  w.engine->load_scene_now("scene1");
  for (int i = 0; i < 30 * 60; ++i) w.engine->frame(kDt);
  constexpr int kFrames = 600;
  long long total = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    for (int i = 0; i < kFrames; ++i) w.engine->frame(kDt);
    total += g_allocations.load() - before;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(total) / (kFrames * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SteadyFrameAllocations)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same with the teacher chasing a player who stands in the corridor.
void BM_ChasingFrameAllocations(benchmark::State& state) {
  QuietLog quiet;
  World w;
  w.engine->load_scene_now("scene1");
  ph::Scene& s = *w.engine->scene();
  for (int i = 0; i < 430; ++i) w.engine->frame(kDt);
  s.find_any("Player")->get<game::Gameover>()->okbutton();
  w.engine->frame(kDt);
  s.find_any("skipbutton")->get<ph::Button>()->click();
  s.find_any("Player")->get<game::Gameover>()->set_enabled(false);
  s.find_any("Enemy")->get<ph::TeacherAI>()->reach = -1;
  ph::SceneObject* player = s.find_any("Player");
  for (int i = 0; i < 600; ++i) {
    player->set_position({16, 0.05f, 8});
    w.engine->frame(kDt);
  }
  constexpr int kFrames = 600;
  long long total = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    for (int i = 0; i < kFrames; ++i) {
      player->set_position({16, 0.05f, 8});
      w.engine->frame(kDt);
    }
    total += g_allocations.load() - before;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(total) / (kFrames * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ChasingFrameAllocations)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

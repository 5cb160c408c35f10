// The cost of a stage: one headless frame of stage 1 with physics and the
// teacher chasing the player, loading the scene with its navigation mesh,
// one ray cast from the player's eyes, and the memory a loaded stage holds.
// Frames are timed one by one, so the median and the 99.9th percentile are
// per frame.
#include <benchmark/benchmark.h>

#include "bench/percentile.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/camera.hpp"
#include "engine/core/engine.hpp"
#include "engine/nav/baked_nav.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/first_person_controller.hpp"
#include "engine/scene_files/scene_loader.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "game/characters/teacher_ai.hpp"
#include "game/services.hpp"
#include "game/stage/gameover.hpp"

namespace {

constexpr double kDt = 1.0 / 60;

std::unique_ptr<ph::Engine> make_engine(ph::SceneLoader& loader) {
  auto engine = std::make_unique<ph::Engine>(ph::SettingsStore::in_memory());
  game::install_services(*engine);
  game::load_game_data(*engine, loader);
  return engine;
}

using ph::bench::percentile;

long status_kib(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}

ph::SceneLoader& loader() {
  static ph::SceneLoader l(std::string(PH_BENCH_DATA_DIR) + "/scenes");
  return l;
}

// Stage 1 in play, the teacher chasing a player who stands in the corridor.
std::unique_ptr<ph::Engine> chasing_stage() {
  auto engine = make_engine(loader());
  engine->load_scene_now("scene1");
  ph::Scene& s = *engine->scene();
  for (int i = 0; i < 430; ++i) engine->frame(kDt);
  s.find_any("Player")->get<game::Gameover>()->okbutton();
  engine->frame(kDt);
  s.find_any("skipbutton")->get<ph::Button>()->click();  // straight to play
  // Keep her chasing: no capture ends the run.
  s.find_any("Player")->get<game::Gameover>()->set_enabled(false);
  s.find_any("Enemy")->get<ph::TeacherAI>()->reach = -1;  // she never attacks
  s.find_any("Player")->set_position({16, 0.05f, 8});
  for (int i = 0; i < 120; ++i) engine->frame(kDt);
  return engine;
}

// First, so the peak is that of one loaded stage.
void BM_LoadedStageMemory(benchmark::State& state) {
  long before = status_kib("VmRSS:");
  std::unique_ptr<ph::Engine> engine;
  for (auto _ : state) {
    engine = make_engine(loader());
    engine->load_scene_now("scene1");
    for (int i = 0; i < 60; ++i) engine->frame(kDt);
  }
  state.counters["stage_rss_kib"] = static_cast<double>(status_kib("VmRSS:") - before);
  state.counters["peak_rss_kib"] = static_cast<double>(status_kib("VmHWM:"));
}
// First, so the peak is that of one loaded stage.
BENCHMARK(BM_LoadedStageMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Scene1FrameTeacherChasing(benchmark::State& state) {
  auto engine = chasing_stage();
  auto* teacher = engine->scene()->find_any("Enemy")->get<ph::TeacherAI>();
  ph::SceneObject* player = engine->scene()->find_any("Player");
  std::vector<double> us;
  int chasing = 0;
  for (auto _ : state) {
    us.clear();
    for (int i = 0; i < 3000; ++i) {
      // He stays put in the corridor however she pushes.
      player->set_position({16, 0.05f, 8});
      auto t0 = std::chrono::steady_clock::now();
      engine->frame(kDt);
      auto t1 = std::chrono::steady_clock::now();
      us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      chasing += teacher->mode() == ph::TeacherAI::Mode::chase ? 1 : 0;
    }
  }
  state.counters["chasing_share"] = chasing / 3000.0;
  double median = percentile(us, 0.5);
  state.counters["median_us"] = median;
  state.counters["p999_us"] = percentile(us, 0.999);
  state.counters["x_realtime"] = kDt * 1e6 / median;
}
BENCHMARK(BM_Scene1FrameTeacherChasing)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Scene1Load(benchmark::State& state) {
  auto engine = make_engine(loader());
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    engine->load_scene_now("scene1");
    auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["max_ms"] = percentile(ms, 1.0);
}
BENCHMARK(BM_Scene1Load)->Iterations(10)->Unit(benchmark::kMillisecond);

// A load that finds no baked navigation data (a copy of the scenes without
// it) and nothing in memory: the load, then the wait for the mesh the worker
// builds, as the first query waits for it.
void BM_Scene1LoadNavMiss(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path copy = fs::temp_directory_path() / "prankhouse-bench-scenes";
  fs::remove_all(copy);
  fs::copy(std::string(PH_BENCH_DATA_DIR) + "/scenes", copy, fs::copy_options::recursive);
  fs::remove_all(copy / "nav");
  ph::SceneLoader bare(copy);
  auto engine = make_engine(bare);
  std::vector<double> load_ms, ready_ms;
  for (auto _ : state) {
    ph::NavDataCache::clear();
    auto t0 = std::chrono::steady_clock::now();
    engine->load_scene_now("scene1");
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ph::Navigation::of(*engine->scene()).mesh());
    auto t2 = std::chrono::steady_clock::now();
    load_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    ready_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
  }
  state.counters["load_median_ms"] = percentile(load_ms, 0.5);
  state.counters["mesh_ready_median_ms"] = percentile(ready_ms, 0.5);
  engine.reset();
  fs::remove_all(copy);
}
BENCHMARK(BM_Scene1LoadNavMiss)->Iterations(10)->Unit(benchmark::kMillisecond);

// Paths on stage 1's mesh at the default cell size against a 0.1 m mesh:
// from the player's start to every solid thing in the scene with floor
// beside it on both meshes (the same point on both; things inside walls
// snap to either side and say nothing). Reports how far the lengths differ
// and how many such places only one of the meshes reaches.
void BM_Scene1PathsAgainstFineCells(benchmark::State& state) {
  auto engine = make_engine(loader());
  engine->load_scene_now("scene1");
  ph::Scene& s = *engine->scene();
  ph::Navigation& nav = ph::Navigation::of(s);
  const ph::Vec3 start = s.find_any("Player")->position();
  const ph::Vec3 beside{0.5f, 2, 0.5f};
  std::vector<ph::Vec3> things;
  for (const auto& o : s.objects())
    if (o->active_in_scene() && o->get<ph::BoxCollider>()) things.push_back(o->position());
  std::vector<std::optional<ph::Vec3>> coarse_spot, fine_spot;
  std::vector<std::optional<float>> coarse, fine;
  for (auto _ : state) {
    for (ph::Vec3 t : things) coarse_spot.push_back(nav.mesh()->nearest_point(t, beside));
    const ph::NavBuildSettings keep = nav.settings;
    nav.settings.cell_size = 0.1f;
    nav.scene_ready();
    for (ph::Vec3 t : things) fine_spot.push_back(nav.mesh()->nearest_point(t, beside));
    auto same_spot = [&](std::size_t i) {
      return coarse_spot[i] && fine_spot[i] && ph::distance(*coarse_spot[i], *fine_spot[i]) < 0.2f;
    };
    for (std::size_t i = 0; i < things.size(); ++i)
      fine.push_back(same_spot(i) ? nav.mesh()->path_length(start, *fine_spot[i]) : std::nullopt);
    nav.settings = keep;
    nav.scene_ready();
    for (std::size_t i = 0; i < things.size(); ++i)
      coarse.push_back(same_spot(i) ? nav.mesh()->path_length(start, *fine_spot[i]) : std::nullopt);
  }
  std::vector<double> diff_pct;
  int only_one = 0;
  for (std::size_t i = 0; i < things.size(); ++i) {
    if (coarse[i].has_value() != fine[i].has_value()) ++only_one;
    if (coarse[i] && fine[i] && *fine[i] > 1)
      diff_pct.push_back(100.0 * std::fabs(*coarse[i] - *fine[i]) / *fine[i]);
  }
  state.counters["paths_compared"] = static_cast<double>(diff_pct.size());
  state.counters["reached_by_one_only"] = only_one;
  state.counters["median_diff_pct"] = percentile(diff_pct, 0.5);
  state.counters["p95_diff_pct"] = percentile(diff_pct, 0.95);
  state.counters["max_diff_pct"] = percentile(diff_pct, 1.0);
}
BENCHMARK(BM_Scene1PathsAgainstFineCells)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RayCastFromTheEyes(benchmark::State& state) {
  auto engine = chasing_stage();
  ph::Scene& s = *engine->scene();
  ph::Camera* cam = ph::main_camera(s);
  // Eyes on the floor two metres ahead, as when aiming at a prop.
  s.find_any("Player")->get<ph::FirstPersonController>()->look_at({16, 0, 10});
  engine->frame(kDt);
  ph::PhysicsWorld& physics = ph::PhysicsWorld::of(s);
  int hits = 0;
  for (auto _ : state) {
    auto hit = physics.raycast(cam->viewport_ray({0.5f, 0.5f}), 3.0f);
    hits += hit ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayCastFromTheEyes);

}  // namespace

// Drawing stage 1 in a 1280x720 window: a whole frame (the game's update,
// the drawing, the swap), the drawing and swap alone, at each quality, and
// beside them a bare loop on the same window that only clears and swaps, so
// the renderer's own share shows. `full:1` draws low quality's scene at the
// window's size instead of its smaller picture, to show what that saves.
// Frames are timed one by one for the median and the 95th percentile. Needs a display: run it under
// `xvfb-run -a` for the software renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/percentile.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/first_person_controller.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/window.hpp"
#include "engine/scene_files/scene_loader.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "game/art/hud_look.hpp"
#include "game/characters/teacher_ai.hpp"
#include "game/services.hpp"
#include "game/stage/gameover.hpp"

namespace {

constexpr double kDt = 1.0 / 60;
constexpr int kFrames = 300;

struct Display {
  std::unique_ptr<ph::render::Window> window;
  std::unique_ptr<ph::render::Renderer> renderer;
  std::string error;
};

// One window for every benchmark, so the bare loop runs on the same one.
Display& display() {
  static Display d = [] {
    Display out;
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
      out.error = SDL_GetError();
      return out;
    }
    ph::render::Window::Options o;
    o.vsync = false;
    o.resizable = false;
    out.window = ph::render::Window::open(o, out.error);
    if (!out.window) return out;
    ph::render::RenderOptions ro;
    ro.materials_file = std::string(PH_BENCH_DATA_DIR) + "/scenes/materials.json";
    out.renderer =
        ph::render::Renderer::create(std::string(PH_BENCH_DATA_DIR) + "/fonts/DejaVuSans.ttf",
                                     game::hud_settings(), ro, out.error);
    if (out.renderer) out.renderer->set_back_buffer_kept(out.window->keeps_frames());
    return out;
  }();
  return d;
}

ph::SceneLoader& loader() {
  static ph::SceneLoader l(std::string(PH_BENCH_DATA_DIR) + "/scenes");
  return l;
}

// Stage 1 in play: past the objective panel and the intro, the player in the
// ground-floor corridor looking along it, the teacher held where she stands.
std::unique_ptr<ph::Engine> stage() {
  auto engine = std::make_unique<ph::Engine>(ph::SettingsStore::in_memory());
  game::install_services(*engine);
  game::load_game_data(*engine, loader());
  engine->load_scene_now("scene1");
  ph::Scene& s = *engine->scene();
  for (int i = 0; i < 430; ++i) engine->frame(kDt);
  s.find_any("Player")->get<game::Gameover>()->okbutton();
  engine->frame(kDt);
  s.find_any("skipbutton")->get<ph::Button>()->click();
  engine->set_flag(ph::kTeacherFrozenFlag, true);
  s.find_any("Player")->set_position({8, 0.05f, 8});
  s.find_any("Player")->get<ph::FirstPersonController>()->look_at({24, 1.2f, 8});
  for (int i = 0; i < 60; ++i) engine->frame(kDt);
  return engine;
}

template <class Body>
void timed_frames(benchmark::State& state, Body body) {
  Display& d = display();
  if (!d.window || !d.renderer) {
    state.SkipWithError(("no window: " + d.error + " (run under xvfb-run -a)").c_str());
    return;
  }
  std::vector<double> ms;
  ms.reserve(kFrames);
  // The drawing thread's own processor time: what a software rasteriser's
  // helper threads cannot take off it (its vertices, its setup, ours).
  double cpu = 0;
  // Every thread's, the rasteriser's helpers too: the frame's whole work,
  // which another program's load on the machine changes little.
  double all_cpu = 0;
  auto clock_ms = [](clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
  };
  auto tcpu = [&] { return clock_ms(CLOCK_THREAD_CPUTIME_ID); };
  for (auto _ : state) {
    double c0 = tcpu();
    double a0 = clock_ms(CLOCK_PROCESS_CPUTIME_ID);
    auto t0 = std::chrono::steady_clock::now();
    SDL_PumpEvents();
    body(d);
    d.window->swap();
    auto t1 = std::chrono::steady_clock::now();
    double s = std::chrono::duration<double>(t1 - t0).count();
    ms.push_back(s * 1000);
    cpu += tcpu() - c0;
    all_cpu += clock_ms(CLOCK_PROCESS_CPUTIME_ID) - a0;
    state.SetIterationTime(s);
  }
  state.counters["main_cpu_ms"] = cpu / kFrames;
  state.counters["all_cpu_ms"] = all_cpu / kFrames;
  state.counters["median_ms"] = ph::bench::percentile(ms, 0.5);
  state.counters["p95_ms"] = ph::bench::percentile(ms, 0.95);
}

void BM_BareClearAndSwap(benchmark::State& state) {
  timed_frames(state, [](Display& d) { d.renderer->clear(1280, 720); });
}
BENCHMARK(BM_BareClearAndSwap)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// The argument: 0 low quality, 1 high.
ph::render::Quality quality_of(const benchmark::State& state) {
  return state.range(0) ? ph::render::Quality::high : ph::render::Quality::low;
}

void BM_Stage1Draw(benchmark::State& state) {
  auto engine = stage();
  ph::render::Renderer::Stats stats;
  int hud_redraws = 0;
  if (display().renderer) {
    display().renderer->set_quality(quality_of(state));
    display().renderer->set_low_scale(state.range(2) ? 1.0f : ph::render::kLowSceneScale);
  }
  // The first frame merges the house and bakes its light; time the rest.
  if (display().renderer) display().renderer->draw(engine->scene(), nullptr, 1280, 720);
  // Turning: the player sweeps his view along the corridor, so every frame
  // shows something new; else he stands and aims, as while reading a hint.
  const bool turning = state.range(1) != 0;
  auto* controller = engine->scene()->find_any("Player")->get<ph::FirstPersonController>();
  int frame = 0, scene_redraws = 0;
  double triangles = 0;  // summed over the timed frames
  timed_frames(state, [&](Display& d) {
    if (turning) {
      float a = 0.004f * static_cast<float>(++frame);
      controller->look_at(
          {8 + 16 * std::cos(a), 1.2f + 0.5f * std::sin(3 * a), 8 + 16 * std::sin(a)});
    }
    d.renderer->draw(engine->scene(), nullptr, 1280, 720);
    stats = d.renderer->last_frame();
    hud_redraws += stats.hud_redrawn ? 1 : 0;
    scene_redraws += stats.scene_redrawn ? 1 : 0;
    triangles += static_cast<double>(stats.static_triangles);
  });
  state.counters["shapes"] = static_cast<double>(stats.instances);
  // Six vertices make a quad.
  state.counters["ui_quads"] =
      static_cast<double>(stats.ui_vertices / 6);  // NOLINT(bugprone-integer-division)
  state.counters["draws"] = static_cast<double>(stats.draws);
  state.counters["merged_triangles"] = static_cast<double>(stats.static_triangles);
  // The last frame's alone says little while turning: the mean over all.
  state.counters["merged_triangles_mean"] = triangles / kFrames;
  state.counters["hud_redraws"] = hud_redraws;
  state.counters["redrawn"] = scene_redraws;
}
BENCHMARK(BM_Stage1Draw)
    ->ArgNames({"high", "turning", "full"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->Args({1, 1, 0})
    ->UseManualTime()
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

void BM_Stage1Frame(benchmark::State& state) {
  auto engine = stage();
  Display* shown = &display();
  if (shown->renderer) {
    shown->renderer->set_quality(quality_of(state));
    shown->renderer->set_low_scale(ph::render::kLowSceneScale);
    shown->renderer->draw(engine->scene(), nullptr, 1280, 720);
  }
  engine->set_render_hook([&] {
    if (shown->renderer) shown->renderer->draw(engine->scene(), nullptr, 1280, 720);
  });
  timed_frames(state, [&](Display&) { engine->frame(kDt); });
  engine->set_render_hook(nullptr);
}
BENCHMARK(BM_Stage1Frame)
    ->ArgName("high")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace

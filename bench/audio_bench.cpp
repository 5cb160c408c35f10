// The cost of the game's sound: making every clip at start, and mixing one
// frame (1/60 s, stereo at 48 kHz) of stage 1 in play with its music layers,
// her steps and voice and the player's steps sounding, panned from the
// camera.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene_files/scene_loader.hpp"
#include "engine/store/settings_store.hpp"
#include "game/audio/clips.hpp"
#include "game/services.hpp"

namespace {

void BM_MakeEveryClip(benchmark::State& state) {
  std::size_t samples = 0;
  for (auto _ : state) {
    std::vector<ph::Clip> clips = game::make_clips();
    samples = 0;
    for (const auto& c : clips) samples += c.samples.size();
    benchmark::DoNotOptimize(samples);
  }
  state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_MakeEveryClip)->Unit(benchmark::kMillisecond);

void BM_MixAStageFrame(benchmark::State& state) {
  ph::SceneLoader loader(std::string(PH_BENCH_DATA_DIR) + "/scenes");
  auto engine = std::make_unique<ph::Engine>(ph::SettingsStore::in_memory());
  game::install_services(*engine);
  game::load_game_data(*engine, loader);
  if (!engine->load_scene_now("scene1")) {
    state.SkipWithError("cannot load scene1");
    return;
  }
  // The teacher on her round, her sources live.
  if (ph::SceneObject* teacher = engine->scene()->find_any("Enemy")) teacher->set_active(true);
  engine->frame(1.0 / 60);
  int sounding = 0;
  for (const char* name : {"all", "music tense", "music chase", "teachersteps", "teachervoice",
                           "teacherhum", "Player"})
    if (ph::SceneObject* o = engine->scene()->find_any(name))
      if (auto* s = o->get<ph::AudioSource>()) {
        s->set_volume(0.5f);
        s->play();
        ++sounding;
      }
  ph::Mixer mixer(48000, 2);
  std::vector<float> out(std::size_t{800} * 2);
  for (auto _ : state) {
    mixer.mix(engine->scene(), std::span<float>(out));
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["sources"] = sounding;
}
BENCHMARK(BM_MixAStageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// What the scripts' lookups by name and by tag cost in a 2,000-object scene.
// Each repetition times a batch of lookups; the median and p99 are over the
// batches' per-lookup times.
#include <benchmark/benchmark.h>

#include "bench/percentile.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/store/settings_store.hpp"

namespace {

// Builds one 2,000-object scene on first use and times name and tag lookups in it: a hit, a name
// or tag shared with inactive objects, and a miss. The benchmarks share that scene and only read
// it, so their order does not matter. The scene checks itself once, and a failed check turns into
// a skipped benchmark instead of a misleading time.
constexpr std::size_t kObjects = 2000;
// Objects sharing a name or tag; the first half sit in a room switched off,
// so an active-only lookup has to walk past them.
constexpr int kShared = 200;
constexpr int kInactiveAhead = kShared / 2;

struct LookupWorld {
  LookupWorld() : engine(ph::SettingsStore::in_memory()) {
    auto scene = std::make_unique<ph::Scene>(engine, "bench", 0);
    ph::SceneObject& attic = scene->create("Attic");
    attic.set_active(false);
    ph::SceneObject& hall = scene->create("Hall");
    // Attic's crates must be created before Hall's, since the check counts on creation order:
    // crates 0 to 99 go to Attic, and crate 100 is the first active one.
    for (int i = 0; i < kShared; ++i) {
      ph::SceneObject* room = i < kInactiveAhead ? &attic : &hall;
      scene->create("Crate", room).set_tag("Enemy");
    }
    scene->create("Player", &hall).set_tag("Player");
    // The object count ends this loop, not i: 2 rooms, 200 crates and the player make 203, leaving
    // 1,797 props.
    for (std::size_t i = 1; scene->objects().size() < kObjects; ++i)
      scene->create("Prop_" + std::to_string(i), i % 2 == 0 ? &hall : nullptr);
    engine.set_scene(std::move(scene));
    // Must follow set_scene, because check() reads the scene through the engine.
    error = check();
  }

  std::string check() {
    const ph::Scene& scene = *engine.scene();
    if (scene.objects().size() != kObjects) return "wrong object count";
    const ph::SceneObject* crate = scene.find("Crate");
    // With Attic as id 0 and Hall as 1, the inactive crates hold 2 to 101, so the first active one
    // is 102.
    if (crate == nullptr || crate->id() != static_cast<std::uint32_t>(2 + kInactiveAhead))
      return "Crate lookup did not skip the inactive ones";
    return {};
  }

  ph::Engine engine{ph::SettingsStore::in_memory()};
  std::string error;
};

const ph::Scene& lookup_scene(benchmark::State& state) {
  static LookupWorld world;
  // No return is needed here: after SkipWithError the caller's timing loop runs zero iterations.
  if (!world.error.empty()) state.SkipWithError(world.error.c_str());
  return *world.engine.scene();
}

using ph::bench::p99;

void BM_Find(benchmark::State& state, std::string_view name) {
  const ph::Scene& scene = lookup_scene(state);
  for (auto _ : state) benchmark::DoNotOptimize(scene.find(name));
}

void BM_FindWithTag(benchmark::State& state, std::string_view tag) {
  const ph::Scene& scene = lookup_scene(state);
  for (auto _ : state) benchmark::DoNotOptimize(scene.find_with_tag(tag));
}

void per_lookup(benchmark::internal::Benchmark* b) {
  // Over 100 repetitions p99 is the 99th of the sorted times, so a single outlier cannot set it.
  b->Repetitions(100)
      ->MinTime(0.01)
      ->ComputeStatistics("p99", p99)
      ->ReportAggregatesOnly()
      ->Unit(benchmark::kNanosecond);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Find, active_hit, std::string_view("Player"))->Apply(per_lookup);
// The 100 in the label is kInactiveAhead written by hand; change them together.
BENCHMARK_CAPTURE(BM_Find, shared_100_inactive_first, std::string_view("Crate"))->Apply(per_lookup);
BENCHMARK_CAPTURE(BM_Find, miss, std::string_view("Ghost"))->Apply(per_lookup);
BENCHMARK_CAPTURE(BM_FindWithTag, active_hit, std::string_view("Player"))->Apply(per_lookup);
BENCHMARK_CAPTURE(BM_FindWithTag, shared_100_inactive_first, std::string_view("Enemy"))
    ->Apply(per_lookup);
BENCHMARK_CAPTURE(BM_FindWithTag, miss, std::string_view("Boss"))->Apply(per_lookup);

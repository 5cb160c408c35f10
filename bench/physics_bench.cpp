// What the physics costs in a storeroom of 500 static boxes: one ray cast
// (the camera ray the game casts each tap), and one fixed step with a few
// balls bouncing among the boxes. Each repetition times a single ray or a
// single step, so the median and p99 are per call.
#include <benchmark/benchmark.h>

#include "bench/percentile.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/store/settings_store.hpp"

namespace {

constexpr double kDt = ph::Time::kFixedDelta;
constexpr int kColumns = 25;
constexpr int kRows = 20;  // 500 boxes, the floor among them
constexpr float kSpacing = 2;
constexpr int kBalls = 6;
constexpr int kRays = 1024;
constexpr int kRepetitions = 10000;
// Balls are dropped again this often, so the steps measured have them
// falling, landing and rolling rather than asleep.
constexpr int kDropEvery = 60;

struct StoreRoom {
  StoreRoom() : engine(ph::SettingsStore::in_memory()) {
    auto scene = std::make_unique<ph::Scene>(engine, "bench", 0);
    ph::SceneObject& floor = scene->create("Floor");
    floor.set_position({0, -0.5f, 0});
    floor.add<ph::BoxCollider>().size = {kColumns * kSpacing + 10, 1, kRows * kSpacing + 10};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    std::uniform_real_distribution<float> height(0.5f, 2.0f);
    for (int i = 0; i < kColumns * kRows - 1; ++i) {
      ph::SceneObject& box = scene->create("Box_" + std::to_string(i));
      float h = height(rng);
      box.set_position(
          {(static_cast<float>(i % kColumns) - kColumns / 2.0f) * kSpacing + jitter(rng), h / 2,
           // The box's row: a whole number on purpose.
           // NOLINTNEXTLINE(bugprone-integer-division)
           (static_cast<float>(i / kColumns) - kRows / 2.0f) * kSpacing + jitter(rng)});
      box.set_rotation(ph::Quat::axis_angle({0, 1, 0}, jitter(rng) * 60));
      box.add<ph::BoxCollider>().size = {1, h, 1};
    }
    for (int i = 0; i < kBalls; ++i) {
      ph::SceneObject& ball = scene->create("Ball_" + std::to_string(i));
      // Balls in a line centred on whole steps.
      // NOLINTNEXTLINE(bugprone-integer-division)
      drop_points.push_back({static_cast<float>(i - kBalls / 2) * 3 + 1, 4, 1});
      ball.set_position(drop_points.back());
      ball.add<ph::SphereCollider>().radius = 0.3f;
      balls.push_back(&ball.add<ph::Rigidbody>());
    }
    engine.set_scene(std::move(scene));
    physics = &ph::PhysicsWorld::of(*engine.scene());

    // Rays from head height across the room and down from above, at random.
    std::uniform_real_distribution<float> across(-kColumns * kSpacing / 2, kColumns * kSpacing / 2);
    std::uniform_real_distribution<float> angle(0, 2 * ph::kPi);
    for (int i = 0; i < kRays; ++i) {
      ph::Vec3 origin{across(rng), 1.6f, across(rng) * kRows / kColumns};
      float a = angle(rng);
      ph::Vec3 dir =
          i % 4 == 0 ? ph::Vec3{0.1f, -1, 0.2f} : ph::Vec3{std::cos(a), -0.15f, std::sin(a)};
      rays.push_back({origin, ph::normalized(dir)});
    }
    for (int i = 0; i < 10; ++i) physics->fixed_step(kDt);
    error = check();
  }

  void drop() {
    std::uniform_real_distribution<float> side(-2, 2);
    for (std::size_t i = 0; i < balls.size(); ++i) {
      balls[i]->object().set_position(drop_points[i]);
      balls[i]->set_velocity({side(drop_rng), 0, side(drop_rng)});
    }
  }

  // A bench that silently measured empty rays or sleeping balls would be
  // worse than none.
  std::string check() {
    int hits = 0;
    for (const ph::Ray& r : rays) hits += physics->raycast(r, 100) ? 1 : 0;
    if (hits < kRays * 9 / 10) return "only " + std::to_string(hits) + " rays hit";
    for (int i = 0; i < 5; ++i) physics->fixed_step(kDt);
    for (ph::Rigidbody* b : balls)
      if (ph::length(b->velocity()) < 0.1f) return "a ball is not moving";
    return {};
  }

  ph::Engine engine{ph::SettingsStore::in_memory()};
  ph::PhysicsWorld* physics = nullptr;
  std::vector<ph::Rigidbody*> balls;
  std::vector<ph::Vec3> drop_points;
  std::vector<ph::Ray> rays;
  std::mt19937 drop_rng{11};
  std::size_t next_ray = 0;
  int steps = 0;
  std::string error;
};

StoreRoom& room() {
  static StoreRoom r;
  return r;
}

using ph::bench::p99;

// A single call takes microseconds: the steady clock around it is finer than
// the library's own CPU-time reading.
template <class F>
void time_one(benchmark::State& state, F&& call) {
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    call();
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

void BM_Raycast(benchmark::State& state) {
  StoreRoom& r = room();
  if (!r.error.empty()) return state.SkipWithError(r.error.c_str());
  const ph::Ray& ray = r.rays[r.next_ray++ % r.rays.size()];
  time_one(state, [&] { benchmark::DoNotOptimize(r.physics->raycast(ray, 100)); });
}

void BM_FixedStep(benchmark::State& state) {
  StoreRoom& r = room();
  if (!r.error.empty()) return state.SkipWithError(r.error.c_str());
  if (r.steps++ % kDropEvery == 0) r.drop();  // outside the timed call
  time_one(state, [&] { r.physics->fixed_step(kDt); });
}

}  // namespace

BENCHMARK(BM_Raycast)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->ComputeStatistics("p99", p99)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedStep)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->ComputeStatistics("p99", p99)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMicrosecond);

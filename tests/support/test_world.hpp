#pragma once
// A small world for engine tests: an engine with an in-memory store and a
// scene built in code.
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/input.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/store/settings_store.hpp"

namespace ph::test {

class TestWorld {
 public:
  explicit TestWorld(std::string scene_name = "test", int build_index = 0)
      : engine(SettingsStore::in_memory()), ads(install_simulated_ads(engine, nullptr)) {
    auto s = std::make_unique<Scene>(engine, std::move(scene_name), build_index);
    pending_ = s.get();
    owned_ = std::move(s);
  }
  // Objects are created before wake(); wake() hands the scene to the engine.
  Scene& scene() { return pending_ ? *pending_ : *engine.scene(); }
  void wake() {
    if (owned_) engine.set_scene(std::move(owned_));
    pending_ = nullptr;
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  // Runs frames until `seconds` of unscaled time have passed.
  void run(double seconds, double dt = 1.0 / 60.0) {
    double end = engine.time().unscaled_time() + seconds;
    while (engine.time().unscaled_time() < end - 1e-9) engine.frame(dt);
  }

  Engine engine;
  std::shared_ptr<SimulatedAds> ads;

 private:
  std::unique_ptr<Scene> owned_;
  Scene* pending_ = nullptr;
};

}  // namespace ph::test

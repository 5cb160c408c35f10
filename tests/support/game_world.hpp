#pragma once
// The real game, headless, on the built data folder with an in-memory store:
// for tests that load the game's own scene files.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/input.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/scene_files/scene_loader.hpp"

namespace ph::test {

class GameWorld {
 public:
  // `store`: the engine's store; an in-memory one when null.
  explicit GameWorld(std::unique_ptr<KeyValueStore> store = nullptr);
  // Loads a scene of the build list now and runs its first frame; fails the
  // test (and returns false) if it cannot be loaded.
  bool load(const std::string& name);
  // A scene outside the build list (test rooms), given a build index.
  bool load_unlisted(const std::string& name, int build_index = 99);
  void frames(int n, double dt = 1.0 / 60.0);
  void run(double seconds, double dt = 1.0 / 60.0);
  Scene& scene() { return *engine->scene(); }
  double now() const { return engine->time().unscaled_time(); }
  SceneObject& object(const std::string& name);
  template <class T>
  T& component(const std::string& object_name) {
    T* c = object(object_name).get<T>();
    if (!c) throw std::runtime_error(object_name + " has no such component");
    return *c;
  }

  std::unique_ptr<SceneLoader> loader;
  std::unique_ptr<Engine> engine;
  std::shared_ptr<SimulatedAds> ads;  // the game's services, as the program has them
};

}  // namespace ph::test

/*
 * Builds the game without a window and steps it by hand, so time moves only when a test runs
 * frames. Scene and data problems are recorded as test failures, while a missing object throws.
 */
#include "support/game_world.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/store/settings_store.hpp"
#include "game/services.hpp"

namespace ph::test {

// Members are initialised in the order the header declares them, and install_services needs the
// engine built before it.
GameWorld::GameWorld(std::unique_ptr<KeyValueStore> store)
    : loader(std::make_unique<SceneLoader>(std::string(PH_TEST_DATA_DIR) + "/scenes")),
      engine(std::make_unique<Engine>(store ? std::move(store) : SettingsStore::in_memory())),
      ads(game::install_services(*engine)) {
  game::DataProblems problems = game::load_game_data(*engine, *loader);
  for (const auto& e : problems.build_list) ADD_FAILURE() << e;
  for (const auto& e : problems.stories) ADD_FAILURE() << e;
}

bool GameWorld::load(const std::string& name) {
  std::vector<std::string> errors;
  if (!engine->load_scene_now(name, &errors)) {
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    ADD_FAILURE() << "cannot load " << name << ":\n" << all;
    return false;
  }
  frames(1);
  return true;
}

bool GameWorld::load_unlisted(const std::string& name, int build_index) {
  std::vector<std::string> errors;
  auto scene = loader->load(*engine, name, build_index, errors);
  if (!scene) {
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    ADD_FAILURE() << "cannot load " << name << ":\n" << all;
    return false;
  }
  engine->set_scene(std::move(scene));
  frames(1);
  return true;
}

void GameWorld::frames(int n, double dt) {
  for (int i = 0; i < n; ++i) engine->frame(dt);
}

void GameWorld::run(double seconds, double dt) {
  // Counts unscaled time, so a slowed game does not lengthen the run. The small margin below keeps
  // rounding in the summed frame times from adding an extra frame.
  double end = engine->time().unscaled_time() + seconds;
  while (engine->time().unscaled_time() < end - 1e-9) engine->frame(dt);
}

SceneObject& GameWorld::object(const std::string& name) {
  // Tests also ask for hidden objects, such as a closed panel, so a miss here falls back to
  // find_any.
  SceneObject* o = scene().find(name);
  if (!o) o = scene().find_any(name);
  if (!o) throw std::runtime_error("no object " + name);
  return *o;
}

}  // namespace ph::test

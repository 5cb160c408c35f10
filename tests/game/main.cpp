// The game's tests load the real scene files: every engine and game type and
// the house generator are registered first.
#include <gtest/gtest.h>

#include "engine/register_engine_types.hpp"
#include "engine/scene_files/generators.hpp"
#include "engine/scene_files/type_registry.hpp"
#include "game/register_game_types.hpp"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ph::register_engine_types(ph::TypeRegistry::instance());
  game::register_game_types(ph::TypeRegistry::instance());
  game::register_game_generators(ph::GeneratorRegistry::instance());
  return RUN_ALL_TESTS();
}

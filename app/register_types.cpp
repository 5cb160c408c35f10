/*
 * Fills the shared type registry with the engine's types and then the game's, and the shared
 * generator registry with the game's scene generators, once per process.
 */
#include "app/register_types.hpp"

#include "engine/register_engine_types.hpp"
#include "engine/scene_files/generators.hpp"
#include "engine/scene_files/type_registry.hpp"
#include "game/register_game_types.hpp"

namespace ph::app {

void register_program_types() {
  static bool done = false;
  if (done) return;
  done = true;
  register_engine_types(TypeRegistry::instance());
  game::register_game_types(TypeRegistry::instance());
  game::register_game_generators(GeneratorRegistry::instance());
}

}  // namespace ph::app

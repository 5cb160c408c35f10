/*
 * Gathers the registration functions of the game's folders behind two calls, one for script types
 * and one for scene generators. A folder's types reach the registry only through its line here.
 */
#include "game/register_game_types.hpp"

#include "game/characters/register_characters_types.hpp"
#include "game/dev/register_dev_types.hpp"
#include "game/findobjects/register_findobjects_types.hpp"
#include "game/flow/register_flow_types.hpp"
#include "game/house/register_house_generator.hpp"
#include "game/meta/register_meta_types.hpp"
#include "game/stage/register_stage_types.hpp"
#include "game/stage/stage_cards.hpp"
#include "game/store/register_store_types.hpp"

namespace game {

void register_game_types(ph::TypeRegistry& types) {
  // The characters register from namespace ph, the other folders from game, hence the qualifier.
  ph::register_characters_types(types);
  register_stage_types(types);
  register_flow_types(types);
  register_findobjects_types(types);
  register_store_types(types);
  register_meta_types(types);
  register_dev_types(types);
}

void register_game_generators(ph::GeneratorRegistry& generators) {
  ph::house::register_house_generator(generators);
  register_stage_cards_generator(generators);
}

}  // namespace game

/*
 * Lists the fields and the skipfun op that a scene file can use for this script, and carries out
 * the hand-over itself, which start() runs in a single call with no story file and no waits.
 */
#include "game/flow/introhandover.hpp"

#include "engine/scene_files/type_registry.hpp"
#include "game/common/object_ops.hpp"

namespace game {

PH_REGISTER_TYPE(introhandover) {
  t.field("Level1", &introhandover::Level1);
  t.field("Gameplay1minmap", &introhandover::Gameplay1minmap);
  t.field("Gameplayuicanvas", &introhandover::Gameplayuicanvas);
  t.field("Gameplayui", &introhandover::Gameplayui);
  t.field("Gameplaycamera", &introhandover::Gameplaycamera);
  t.field("Enemy", &introhandover::Enemy);
  t.field("fcanvas", &introhandover::fcanvas);
  t.field("energybar", &introhandover::energybar);
  t.field("steps1", &introhandover::steps1);
  t.op("skipfun", &introhandover::skipfun);
}

// Sets fixed states and toggles nothing, so a second call asks for the same result.
void introhandover::skipfun() {
  set_active(steps1, true);
  set_canvas_enabled(Gameplay1minmap, true);
  set_active(Gameplaycamera, true);
  set_canvas_enabled(Gameplayui, true);
  set_canvas_enabled(Gameplayuicanvas, true);
  set_active(fcanvas, true);
  set_active(Level1, false);
  set_active(Enemy, true);
  set_active(energybar, true);
}

}  // namespace game

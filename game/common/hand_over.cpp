/*
 * Switches a fixed set of objects and canvases from the opening to play.
 */
#include "game/common/hand_over.hpp"

#include "game/common/object_ops.hpp"

namespace game {

void PlayHandOver::hand_over() const {
  // The helper already tolerates null; testing first only spares its debug log line.
  if (Gameplay1minmap) set_canvas_enabled(Gameplay1minmap, true);
  set_active(Gameplaycamera, true);
  set_canvas_enabled(Gameplayui, true);
  set_canvas_enabled(Gameplayuicanvas, true);
  set_active(fcanvas, true);
  set_active(Level1, false);
  set_active(Enemy, true);
  if (energybar) set_active(energybar, true);
}

}  // namespace game

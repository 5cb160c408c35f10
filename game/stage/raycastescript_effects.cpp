// The timed prank effects the story's steps start, and the second way to
// the game-over panel.
#include "engine/core/scene.hpp"
#include "game/common/object_ops.hpp"
#include "game/stage/gameover.hpp"
#include "game/stage/raycastescript.hpp"

namespace game {

void raycastescript::gameoverfun() {
  set_active(bg, true);
  set_active(endpanel, true);
}

ph::Routine raycastescript::namakbnd() {
  // The wait runs in scaled time, so a slowed time scale stretches it; namak is read only
  // afterwards, so whatever the field holds then is hidden.
  co_await ph::wait_seconds(2);
  set_active(namak, false);
}

ph::Routine raycastescript::hathoribnd() {
  co_await ph::wait_seconds(2);
  set_active(Hathori, false);
}

ph::Routine raycastescript::makhrifun() {
  co_await ph::wait_seconds(4);
  set_active(bg, true);
  set_active(endpanel, true);
}

ph::Routine raycastescript::canvasfun() {
  co_await ph::wait_seconds(5);
  // Go is tested before its members are read, so a missing one passes null on instead of being
  // dereferenced.
  set_active(Go ? Go->Gameplayui : nullptr, true);
  set_active(Go ? Go->cfcanvas : nullptr, true);
}

ph::Routine raycastescript::Ratsfun() {
  co_await ph::wait_seconds(5);
  set_active(rat, false);
  // No wait separates the two changes, so rat and choha swap in the same resumption.
  set_skinned_renderer_enabled(find("choha"), true);
}

ph::Routine raycastescript::juggfun() {
  co_await ph::wait_seconds(2);
  set_active(juug, false);
  // juug is deactivated as a whole object, while the two lofts only have their renderers switched
  // off.
  set_renderer_enabled(find("Loft01"), false);
  set_renderer_enabled(find("Loft02"), false);
}

ph::Routine raycastescript::shampobnd() {
  co_await ph::wait_seconds(3);
  set_renderer_enabled(find("shampoo1"), false);
}

ph::Routine raycastescript::kulharibnd() {
  co_await ph::wait_seconds(3);
  set_renderer_enabled(find("Saw1"), false);
}

}  // namespace game

/*
 * Answers the open button: an offered door takes the press first, and only otherwise does the
 * window code left by the aim count.
 */
#include "game/stage/stage_doors.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/key_value_store.hpp"
#include "game/common/object_ops.hpp"
#include "game/stage/raycastescript.hpp"
#include "game/state/keys.hpp"

namespace game {

void StageDoors::open() {
  ph::KeyValueStore& s = r_.engine().store();
  if (r_.open_offered_door()) return;
  // "win1" is a window too, and opens the same way.
  if (s.get_string(keys::anim) == "win" || s.get_string(keys::anim) == "win1") {
    ph::SceneObject* window = r_.window_aimed();
    set_animator_enabled(window, true);
    set_box_collider_enabled(window, false);
    // Spends the offer, so another press leaves the window alone until the aim writes win or win1
    // again.
    s.set_string(keys::anim, "default");
  }
}

}  // namespace game

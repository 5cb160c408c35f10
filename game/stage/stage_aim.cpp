/*
 * Turns what the probe's ray meets into an offer to the player. The hit's tag picks the path: a
 * collectable is looked up among the mission targets and ends as a stored code or a hint, an
 * interactable is tried as a door and then as a window. Offers outlive the frame in the store and
 * the probe's fields, where the button handlers read them.
 */
#include "game/stage/stage_aim.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/scene.hpp"
#include "game/common/object_ops.hpp"
#include "game/common/probe_ops.hpp"
#include "game/stage/mission_book.hpp"
#include "game/stage/msgbox.hpp"
#include "game/stage/raycastescript.hpp"
#include "game/state/keys.hpp"

namespace game {

void StageAim::tick() {
  auto aimed = r_.aimed();
  // An empty outer value leaves crosshair and buttons as they were; a null pointer inside it means
  // the ray met nothing.
  if (!aimed) return;
  ph::KeyValueStore& s = r_.engine().store();
  if (!*aimed) {
    if (s.get_int(keys::complete) == 0 && s.get_int(keys::margaya) == 0)
      tint_crosshair(r_.scene(), false);
    set_interactable(r_.open, false);
    return;
  }
  ph::SceneObject& o = **aimed;
  if (o.tag() == "Collectable") {
    on_collectable(o);
  } else if (o.tag() == "Interactable") {
    tint_crosshair(r_.scene(), true);
    on_interactable(o);
  } else {
    if (!(s.get_int(keys::complete) != 0 || s.get_int(keys::margaya) == 2))
      tint_crosshair(r_.scene(), false);
    r_.show_action_button(false);
  }
}

void StageAim::post_hint(std::string_view hint) {
  if (r_.type) r_.type->fullText = std::string(hint);
  // While rayactive is set, a new hint only replaces fullText and no second reveal starts.
  if (!r_.rayactive) r_.reveal();
  r_.rayactive = true;
}

void StageAim::on_collectable(ph::SceneObject& hit) {
  const TargetRow* row = missions().target_named(hit.name());
  if (!row) {
    r_.show_action_button(false);
    return;
  }
  tint_crosshair(r_.scene(), true);
  // A null gate counts as met, so a row with neither gate is offered at once.
  bool open_gate = (!row->gate || r_.*row->gate) && (!row->gate2 || r_.*row->gate2);
  if (!open_gate) {
    post_hint(row->hint);
    return;
  }
  r_.show_action_button(true);
  r_.engine().store().set_string(keys::trap, row->code);
  if (row->keep == TargetRow::Keep::hathi) r_.hathi = &hit;
  if (row->keep == TargetRow::Keep::Glov) r_.Glov = &hit;
  // The action stays offered; the warning is posted only if no hint has set rayactive yet.
  if (row->gloves_warning && !r_.rayactive) post_hint("make sure u wear gloves");
}

void StageAim::on_interactable(ph::SceneObject& hit) {
  ph::KeyValueStore& s = r_.engine().store();
  if (r_.offer_door(hit)) return;
  if (hit.name() == "window" || hit.name() == "window1") {
    // Kept, so the open button opens it.
    set_interactable(r_.open, true);
    s.set_string(keys::anim, hit.name() == "window" ? "win" : "win1");
    window_ = &hit;
  }
}

}  // namespace game

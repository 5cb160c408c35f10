#pragma once
// What the probes of both play modes (the stages and the find-objects mode)
// share: the message board's fresh start, the crosshair's colour, and the
// front door and the main gate behind the open button.

namespace ph {
class Scene;
class SceneObject;
class KeyValueStore;
}  // namespace ph

namespace game {

// A new scene starts with no pillow, nothing completed, empty slots and no
// capture signal; pending inventory requests and "Trap" are kept.
void reset_stage_board(ph::KeyValueStore& store);

// Red while aiming at something to use, white otherwise.
void tint_crosshair(ph::Scene& scene, bool red);

// Aiming at the front door ("door0") or the main gate: offers the open
// button, notes which in "anim" and keeps the object in `door`. False for
// any other object.
bool offer_door(ph::KeyValueStore& store, ph::SceneObject& hit, ph::SceneObject* open,
                ph::SceneObject*& door);

// The open button for what offer_door noted: the door swings (and can again),
// the gate opens for good. False when "anim" names neither.
bool open_door(ph::Scene& scene, ph::KeyValueStore& store, ph::SceneObject* door);

}  // namespace game

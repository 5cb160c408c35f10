/*
 * Shared helpers for the probes of both play modes, which call them from their own scripts. A
 * probe casts a ray through the middle of the view, then offers a door or shows the action button
 * for what it hit; the coins, stars and capture signal go through the store.
 */
#include "game/stage/aim_probe.hpp"

#include <string>

#include "engine/core/camera.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/ui/text_label.hpp"
#include "game/common/object_ops.hpp"
#include "game/common/probe_ops.hpp"
#include "game/stage/gameover.hpp"
#include "game/stage/uiscript.hpp"
#include "game/state/keys.hpp"

namespace game {

namespace {
// The farthest a hit may be from the ray's start; anything beyond counts as nothing aimed at.
constexpr float kReach = 3.0f;
}

std::optional<ph::SceneObject*> AimProbe::aimed() {
  ph::Camera* camera = ph::main_camera(scene());
  if (!camera) return std::nullopt;
  auto hit = ph::PhysicsWorld::of(scene()).raycast(camera->viewport_ray({0.5f, 0.5f}), kReach);
  // A miss returns an optional that holds null, not an empty one, so callers must test has_value()
  // before the pointer: empty means no main camera.
  return hit ? &hit->collider->object() : nullptr;
}

void AimProbe::show_purse() {
  ph::KeyValueStore& s = store();
  if (cointext) cointext->text = std::to_string(s.get_int(keys::coins));
  if (startext) startext->text = std::to_string(s.get_int(keys::stars));
}

void AimProbe::answer_capture() {
  answer_capture_signal(store(), Go);
}

void AimProbe::show_action_button(bool on) {
  set_active(ui ? ui->trapbtn : nullptr, on);
}

bool AimProbe::offer_door(ph::SceneObject& hit) {
  return game::offer_door(store(), hit, open, door);
}

bool AimProbe::open_offered_door() {
  return open_door(scene(), store(), door);
}

void AimProbe::pause_for_store(bool paused, ph::SceneObject* panel) {
  // At 0.001 one real second advances scaled time by a millisecond; closing sets the scale to 1,
  // whatever it was before.
  set_time_scale(paused ? 0.001 : 1);
  set_active(panel, paused);
  set_active(cfcanvas, !paused);
}

}  // namespace game

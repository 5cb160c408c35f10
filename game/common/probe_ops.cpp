/*
 * Works the door and the gate in two steps joined by the stored string keys::anim: offer_door
 * writes a code for the object aimed at, and open_door later reads that code and acts on it. The
 * door's pointer travels through the caller, while the gate's objects are found again by name. The
 * other two functions reset the stored stage values and colour the crosshair.
 */
#include "game/common/probe_ops.hpp"

#include <string>

#include "engine/core/key_value_store.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/image.hpp"
#include "game/common/object_ops.hpp"
#include "game/state/keys.hpp"

namespace game {

void reset_stage_board(ph::KeyValueStore& store) {
  store.set_int(keys::pil, 0);
  store.set_int(keys::complete, 0);
  store.set_int(keys::counter, -1);
  store.set_int(keys::margaya, 0);
}

void tint_crosshair(ph::Scene& scene, bool red) {
  // Looked up each time: once the stage is complete the HUD is hidden and
  // the crosshair keeps its last colour.
  ph::SceneObject* aim = scene.find("aim");
  if (auto* image = aim ? aim->get<ph::Image>() : nullptr)
    image->set_color(red ? ph::Color::bytes(255, 0, 0) : ph::Color::bytes(255, 255, 255));
}

bool offer_door(ph::KeyValueStore& store, ph::SceneObject& hit, ph::SceneObject* open,
                ph::SceneObject*& door) {
  // The door's code "dor0" differs from its object name "door0". open_door compares with these
  // exact codes, so both functions must change together.
  const char* anim = hit.name() == "door0" ? "dor0" : hit.name() == "gate" ? "main" : nullptr;
  if (!anim) return false;
  set_interactable(open, true);
  store.set_string(keys::anim, anim);
  door = &hit;
  return true;
}

bool open_door(ph::Scene& scene, ph::KeyValueStore& store, ph::SceneObject* door) {
  const std::string anim = store.get_string(keys::anim);
  if (anim == "dor0") {
    // Uses up the offer: another press returns false until offer_door writes a code again.
    store.set_string(keys::anim, "default");
    play_animation(door, "dooranim");
    ph::SceneObject* sound = scene.find("open");
    if (sound && door) sound->set_position(door->position());  // heard from the door
    play_sound(sound);
    return true;
  }
  if (anim == "main") {
    play_animation(scene.find("mian"), "maingate");
    set_box_collider_enabled(scene.find("gate"), false);
    set_audio_enabled(scene.find("mian"), true);
    store.set_string(keys::anim, "default");
    return true;
  }
  return false;
}

}  // namespace game

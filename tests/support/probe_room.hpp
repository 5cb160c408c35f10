#pragma once
// The probe's test room with play handed over and the teacher kept away:
// helpers to stand the player in front of an object and look at it.
#include <string>

#include "engine/physics/rigidbody.hpp"
#include "engine/platform/first_person_controller.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "game/stage/raycastescript.hpp"
#include "game/stage/uiscript.hpp"
#include "support/game_world.hpp"

namespace ph::test {

class ProbeRoom {
 public:
  ProbeRoom() {
    world.load_unlisted("test_probe_room");
    world.engine->set_flag("teacher_frozen", true);
  }
  game::raycastescript& probe() { return world.component<game::raycastescript>("RayCaster"); }
  game::UISCRIPT& ui() { return world.component<game::UISCRIPT>("HUD"); }
  KeyValueStore& store() { return world.engine->store(); }
  // Stands 1.5 m in front of the object (south of it) and looks at its middle.
  void aim_at(const std::string& name, float back = 1.5f) {
    SceneObject& target = world.object(name);
    Vec3 p = target.position();
    SceneObject& body = world.object("Player");
    body.set_position({p.x, 0.05f, p.z - back});
    body.get<Rigidbody>()->put_to_rest();
    body.get<FirstPersonController>()->look_at(p);
    world.frames(3);
  }
  // Looks at the empty sky.
  void aim_away() {
    SceneObject& body = world.object("Player");
    body.get<FirstPersonController>()->look_at(body.position() + Vec3{0, 50, 0.1f});
    world.frames(3);
  }
  bool action_shown() { return world.object("trapbtn").active_in_scene(); }
  bool open_offered() { return world.object("openbutton").get<Button>()->interactable; }
  Color crosshair() { return world.object("aim").get<Image>()->color; }

  GameWorld world;
};

inline const Color kRed = Color::bytes(255, 0, 0);
inline const Color kWhite = Color::bytes(255, 255, 255);

}  // namespace ph::test

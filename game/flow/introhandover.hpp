#pragma once
// The hand-over from the intro to play, done at once when the intro root
// wakes: the player's camera, the HUD canvases, the teacher and the energy
// meter come on, and the intro root goes off. Stands in for the scripted
// intros until each stage has its own.
#include "engine/core/script.hpp"

namespace game {

class introhandover : public ph::Script {
  PH_COMPONENT(introhandover)
 public:
  ph::SceneObject* Level1 = nullptr;
  ph::SceneObject* Gameplay1minmap = nullptr;
  ph::SceneObject* Gameplayuicanvas = nullptr;
  ph::SceneObject* Gameplayui = nullptr;
  ph::SceneObject* Gameplaycamera = nullptr;
  ph::SceneObject* Enemy = nullptr;
  ph::SceneObject* fcanvas = nullptr;
  ph::SceneObject* energybar = nullptr;
  ph::SceneObject* steps1 = nullptr;

  void start() override { skipfun(); }
  void skipfun();
};

}  // namespace game

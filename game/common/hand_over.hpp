#pragma once
// The views a scripted opening (a stage intro, the find-objects opening)
// hands over to play: the player's camera and HUD come on, the opening's own
// root goes off, the teacher comes in. Scripts that own such an opening take
// these fields from their scene file and call hand_over() when play starts.
namespace ph {
class SceneObject;
}

namespace game {

struct PlayHandOver {
  ph::SceneObject* Level1 = nullptr;  // the opening's root, switched off
  ph::SceneObject* Gameplay1minmap = nullptr;
  ph::SceneObject* Gameplayuicanvas = nullptr;
  ph::SceneObject* Gameplayui = nullptr;
  ph::SceneObject* Gameplaycamera = nullptr;
  ph::SceneObject* Enemy = nullptr;
  ph::SceneObject* fcanvas = nullptr;
  ph::SceneObject* energybar = nullptr;

  // Every action sets a state, so running it twice is harmless. A field left
  // empty is skipped.
  void hand_over() const;
};

}  // namespace game

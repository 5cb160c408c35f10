#pragma once
// The start of the find-objects mode: the opening view holds for a moment,
// then play is handed over and the countdown starts.
#include "engine/core/script.hpp"

namespace game {

class findobjectstarting : public ph::Script {
  PH_COMPONENT(findobjectstarting)
 public:
  ph::SceneObject* Level1 = nullptr;
  ph::SceneObject* Gameplayuicanvas = nullptr;
  ph::SceneObject* Gameplayui = nullptr;
  ph::SceneObject* Gameplaycamera = nullptr;
  ph::SceneObject* Enemy = nullptr;
  ph::SceneObject* fcanvas = nullptr;
  ph::SceneObject* countdown = nullptr;

  void start() override;
  // The hand-over to play; every action sets a state, so running it twice is harmless.
  void skipfun();

 private:
  ph::Routine opening();
};

}  // namespace game

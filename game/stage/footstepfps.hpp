#pragma once
// Plays the footstep sound while the player walks; a clip that has started
// plays to its end.
#include "engine/core/script.hpp"

namespace ph {
class AudioSource;
}

namespace game {

class footstepfps : public ph::Script {
  PH_COMPONENT(footstepfps)
 public:
  ph::AudioSource* adio = nullptr;
  void tick() override;
};

// A button that hides its own picture when pressed.
class buttonScript : public ph::Script {
  PH_COMPONENT(buttonScript)
 public:
  void shampootool();
};

}  // namespace game

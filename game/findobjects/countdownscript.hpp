#pragma once
// The countdown of the find-objects mode and its label. Below 0.1 seconds
// the game-over panel shows; the time goes on falling behind it.
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/script.hpp"

namespace ph {
class TextLabel;
}

namespace game {

class Gameover;

class countdownscript : public ph::Script {
  PH_COMPONENT(countdownscript)
 public:
  ph::TextLabel* timerText = nullptr;
  float time = 0;  // seconds left
  Gameover* script = nullptr;
  ph::SceneObject* cfcanvas = nullptr;

  void tick() override;

 private:
  ph::LogLatch time_up_log_;
};

}  // namespace game

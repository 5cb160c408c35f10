#pragma once
// The stage's hint button: a star buys a one-line hint for the current
// stage, typed into the objective text box. Which of the stage's two hints
// shows depends on whether the player holds the key tool yet.
#include <cstdint>

#include "engine/core/script.hpp"

namespace game {

class raycastescript;
class msgbox;

class hintbtnscript : public ph::Script {
  PH_COMPONENT(hintbtnscript)
 public:
  std::int32_t scene = 0;
  raycastescript* ray = nullptr;
  msgbox* type = nullptr;
  ph::SceneObject* enough = nullptr;

  void start() override;
  void hintbtnfun();
};

}  // namespace game

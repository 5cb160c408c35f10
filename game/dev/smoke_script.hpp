#pragma once
// The smoke scene's script: exercises objects, a button, routines and the
// store, so the build can be checked end to end without the game's scenes.
#include <cstdint>

#include "engine/core/script.hpp"

namespace ph {
class TextLabel;
class SceneObject;
}  // namespace ph

namespace game {

class smokescript : public ph::Script {
  PH_COMPONENT(smokescript)
 public:
  ph::TextLabel* coinlabel = nullptr;
  ph::SceneObject* panel = nullptr;
  ph::TextLabel* clocklabel = nullptr;
  float delay = 2;

  void start() override;
  void tick() override;

  // Buttons.
  void addcoin();
  void addcoins(int amount);
  void hidepanel();

 private:
  ph::Routine show_panel_later();
  ph::Routine count_real_seconds();
};

}  // namespace game

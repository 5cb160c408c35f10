#pragma once
// Game controllers through SDL's game-controller layer: each one is opened
// as it is plugged in (those there at start come as plugged in too) and
// closed when it goes, and its buttons and sticks go to the controls. Destroy
// it before SDL_Quit().
#include <SDL.h>

#include <cstddef>
#include <vector>

namespace ph {
class GamepadControls;
}

namespace ph::render {

class SdlGamepads {
 public:
  SdlGamepads() = default;
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;
  ~SdlGamepads() { close_all(); }

  // True if `e` is a controller's event. Plugging in and out is always
  // handled; buttons and sticks reach `controls` only if `act`.
  bool handle(const SDL_Event& e, GamepadControls& controls, bool act);
  // Controllers open now.
  std::size_t count() const { return pads_.size(); }
  void close_all();

 private:
  std::vector<SDL_GameController*> pads_;
};

}  // namespace ph::render

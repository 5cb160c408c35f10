/*
 * Gathers stick, look and jump input between frames; latch() moves the summed look and any jump
 * press into values that hold until the next latch.
 */
#include "engine/core/input.hpp"

#include <algorithm>
#include <cmath>

namespace ph {

void Input::set_move(Vec2 stick) {
  // std::clamp would let NaN through, so a non-finite axis becomes 0.
  auto clamp = [](float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; };
  move_ = {clamp(stick.x), clamp(stick.y)};
}

void Input::add_look(Vec2 degrees) {
  if (!std::isfinite(degrees.x) || !std::isfinite(degrees.y)) return;
  look_pending_ = look_pending_ + degrees;
}

void Input::latch() {
  look_ = look_pending_;
  look_pending_ = {};
  jump_down_ = jump_pending_;
  jump_pending_ = false;
}

}  // namespace ph

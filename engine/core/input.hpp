#pragma once
// The latched input of the player's on-screen controls: a movement stick, a
// look area and a jump button. Keyboard and mouse, touch, scenarios and the
// bot all feed the same state; the frame latches it once, at its start.
#include "engine/core/math.hpp"

namespace ph {

class Input {
 public:
  // Feeding (between frames).
  void set_move(Vec2 stick);    // x right, y forward, each -1..1; held
  void add_look(Vec2 degrees);  // x right, y up; summed until the next frame
  void press_jump() { jump_pending_ = true; }
  // Held sneak (a key or the touch button beside Jump).
  void set_sneak(bool on) { sneak_ = on; }

  // Reading (during a frame).
  Vec2 move() const { return move_; }
  Vec2 look() const { return look_; }            // this frame's turn
  bool jump_down() const { return jump_down_; }  // went down in this frame
  bool sneak() const { return sneak_; }

  // What the next frame will latch (a recording reads it).
  Vec2 pending_look() const { return look_pending_; }
  bool jump_pending() const { return jump_pending_; }

  // Called by the engine at the start of each frame.
  void latch();

 private:
  Vec2 move_{};
  Vec2 look_pending_{};
  Vec2 look_{};
  bool jump_pending_ = false;
  bool jump_down_ = false;
  bool sneak_ = false;
};

}  // namespace ph

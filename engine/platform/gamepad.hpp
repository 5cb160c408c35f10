#pragma once
// A game controller's buttons and sticks as the desktop controls take them,
// in plain values (no window-system types): A jumps, X uses, Y opens, B or
// Start pauses (and resumes), the D-pad is the arrow keys; the left stick
// walks, the right one looks. Out of play the D-pad and the left stick move
// the menus' focus and A presses the focused button, as the keys do.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"

namespace ph {

enum class PadButton { a, b, x, y, start, back, dpad_up, dpad_down, dpad_left, dpad_right, other };
enum class PadAxis { left_x, left_y, right_x, right_y, other };

class DesktopControls;

// The key a button stands for, by the key's name; nothing for one the game
// does not use.
std::optional<std::string_view> pad_key(PadButton b);

// A stick's two axes (-32768..32767, y down as controllers give it) as a
// push of length 0..1 with y up; a push inside the dead zone is none.
Vec2 pad_stick(std::int16_t x, std::int16_t y);
inline constexpr float kPadDeadZone = 0.2f;
// Degrees per second of turn at a full push of the right stick.
inline constexpr float kPadLookSpeed = 150.0f;

// The arrow key a left stick held out of play stands for: a push past
// kPadMenuPush along one axis, more than along the other, and let go once it
// falls back under kPadMenuRest (so a stick that wavers at the edge does not
// step twice). Nothing while it rests.
inline constexpr float kPadMenuPush = 0.5f;
inline constexpr float kPadMenuRest = 0.3f;
std::optional<std::string_view> pad_menu_key(Vec2 stick, std::optional<std::string_view> held);
// An arrow held in a menu (on the D-pad or the stick) steps again after this
// long, and then at this pace, as a keyboard repeats a key.
inline constexpr double kPadRepeatDelay = 0.45;
inline constexpr double kPadRepeatEvery = 0.12;

// One or more controllers feeding the desktop controls: buttons come as the
// keys they stand for (so a recording replays them), the left stick walks in
// play and steps the focus in a menu, the right one turns by time.
class GamepadControls {
 public:
  explicit GamepadControls(DesktopControls& controls) : controls_(controls) {}

  void button(PadButton b, bool down);
  // -32768..32767, y down as controllers give it.
  void axis(PadAxis a, std::int16_t value);
  // A controller went: lets go of its sticks and of the keys it held.
  void release();
  // Before each engine frame, with its length in seconds: the right stick's
  // turn, and the repeats of an arrow held in a menu.
  void update(double seconds);

  Vec2 left() const { return left_; }
  Vec2 right() const { return right_; }

 private:
  void stick_keys();

  DesktopControls& controls_;
  std::array<std::int16_t, 4> axes_{};
  Vec2 left_{}, right_{};
  std::optional<std::string_view> stick_key_;  // the arrow the left stick holds down
  std::array<bool, 11> held_{};                // by PadButton
  std::array<std::string, 11> sent_{};         // the key each held button pressed
  std::optional<std::string_view> repeating_;  // the arrow held, for its repeats
  double held_for_ = 0;
};

}  // namespace ph

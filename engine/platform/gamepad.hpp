#pragma once
// A game controller's buttons and sticks as the desktop controls take them,
// in plain values (no window-system types): A jumps, X uses, Y opens, B or
// Start pauses (and resumes), the D-pad is the arrow keys; the left stick
// walks, the right one looks.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/math.hpp"

namespace ph {

enum class PadButton { a, b, x, y, start, back, dpad_up, dpad_down, dpad_left, dpad_right, other };

// The key a button stands for, by the key's name; nothing for one the game
// does not use.
std::optional<std::string_view> pad_key(PadButton b);

// A stick's two axes (-32768..32767, y down as controllers give it) as a
// push of length 0..1 with y up; a push inside the dead zone is none.
Vec2 pad_stick(std::int16_t x, std::int16_t y);
inline constexpr float kPadDeadZone = 0.2f;
// Degrees per second of turn at a full push of the right stick.
inline constexpr float kPadLookSpeed = 150.0f;

}  // namespace ph

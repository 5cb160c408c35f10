#include "engine/platform/gamepad.hpp"

#include <algorithm>
#include <cmath>

namespace ph {

std::optional<std::string_view> pad_key(PadButton b) {
  switch (b) {
    case PadButton::a:
      return "Space";
    case PadButton::x:
      return "E";
    case PadButton::y:
      return "F";
    case PadButton::b:
    case PadButton::start:
      return "Escape";
    case PadButton::dpad_up:
      return "Up";
    case PadButton::dpad_down:
      return "Down";
    case PadButton::dpad_left:
      return "Left";
    case PadButton::dpad_right:
      return "Right";
    default:
      return std::nullopt;
  }
}

Vec2 pad_stick(std::int16_t x, std::int16_t y) {
  auto unit = [](std::int16_t v) { return std::max(-1.0f, static_cast<float>(v) / 32767.0f); };
  Vec2 v{unit(x), -unit(y)};
  float len = std::hypot(v.x, v.y);
  if (len < kPadDeadZone) return {};
  // Rescaled past the dead zone, so a push starts from nothing.
  float k = std::min(1.0f, (len - kPadDeadZone) / (1 - kPadDeadZone)) / len;
  return v * k;
}

}  // namespace ph

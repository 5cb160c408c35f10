#include "engine/platform/gamepad.hpp"

#include <algorithm>
#include <cmath>

#include "engine/platform/desktop_controls.hpp"
#include "engine/platform/pointer_input.hpp"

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

std::optional<std::string_view> pad_menu_key(Vec2 v, std::optional<std::string_view> held) {
  auto along = [&v](std::string_view key) {
    if (key == "Up") return v.y;
    if (key == "Down") return -v.y;
    if (key == "Right") return v.x;
    return -v.x;
  };
  if (held && along(*held) >= kPadMenuRest) return held;
  float ax = std::fabs(v.x), ay = std::fabs(v.y);
  if (std::max(ax, ay) < kPadMenuPush) return std::nullopt;
  if (ay >= ax) return v.y > 0 ? "Up" : "Down";
  return v.x > 0 ? "Right" : "Left";
}

void GamepadControls::button(PadButton b, bool down) {
  auto i = static_cast<std::size_t>(b);
  if (i >= held_.size() || held_[i] == down) return;
  held_[i] = down;
  auto key = pad_key(b);
  if (!key) return;
  // In play a button presses whatever key its action is bound to now; in a
  // menu the key itself, which the focus reads. Its release lets go of the
  // same key, even if play started or stopped in between.
  if (down) sent_[i] = controls_.in_play() ? controls_.bound_key(*key) : std::string(*key);
  controls_.key(sent_[i], down);
}

void GamepadControls::axis(PadAxis a, std::int16_t value) {
  auto i = static_cast<std::size_t>(a);
  if (i >= axes_.size()) return;
  axes_[i] = value;
  left_ = pad_stick(axes_[0], axes_[1]);
  right_ = pad_stick(axes_[2], axes_[3]);
  controls_.input().set_pad_stick(left_);
  stick_keys();
}

void GamepadControls::stick_keys() {
  // In play the stick walks by itself; only a menu reads it as arrows.
  std::optional<std::string_view> want;
  if (!controls_.in_play()) want = pad_menu_key(left_, stick_key_);
  if (want == stick_key_) return;
  if (stick_key_) controls_.key(*stick_key_, false);
  stick_key_ = want;
  if (stick_key_) controls_.key(*stick_key_, true);
}

void GamepadControls::release() {
  for (std::size_t i = 0; i < held_.size(); ++i)
    if (held_[i]) button(static_cast<PadButton>(i), false);
  axes_ = {};
  left_ = right_ = {};
  controls_.input().set_pad_stick({});
  stick_keys();
}

void GamepadControls::update(double seconds) {
  // A stick held into play lets go of its arrow.
  if (stick_key_ && controls_.in_play()) stick_keys();
  controls_.input().pad_look(right_ * static_cast<float>(kPadLookSpeed * seconds));

  std::optional<std::string_view> arrow = stick_key_;
  for (PadButton b :
       {PadButton::dpad_up, PadButton::dpad_down, PadButton::dpad_left, PadButton::dpad_right})
    if (held_[static_cast<std::size_t>(b)]) arrow = pad_key(b);
  if (!arrow || controls_.in_play()) {
    repeating_.reset();
    return;
  }
  if (arrow != repeating_) {
    repeating_ = arrow;
    held_for_ = 0;
  }
  double before = held_for_;
  held_for_ += seconds;
  // A frame that passes one repeat time or more steps once.
  auto steps = [](double t) {
    return t < kPadRepeatDelay ? -1.0 : std::floor((t - kPadRepeatDelay) / kPadRepeatEvery);
  };
  if (steps(held_for_) > steps(before)) controls_.key(*arrow, true);
}

}  // namespace ph

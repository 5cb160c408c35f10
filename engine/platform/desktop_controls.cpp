#include "engine/platform/desktop_controls.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/platform/simulated_ads.hpp"

namespace ph {
namespace {

struct NamedKey {
  std::string_view name;
  std::optional<Key> key;  // none: Tab, the window's own
};

constexpr std::array<NamedKey, 17> kKeys{{
    {"W", Key::W},
    {"A", Key::A},
    {"S", Key::S},
    {"D", Key::D},
    {"Up", Key::Up},
    {"Left", Key::Left},
    {"Down", Key::Down},
    {"Right", Key::Right},
    {"Space", Key::Space},
    {"E", Key::E},
    {"F", Key::F},
    {"Escape", Key::Escape},
    {"C", Key::C},
    {"Ctrl", Key::Ctrl},
    {"Left Ctrl", Key::Ctrl},
    {"Right Ctrl", Key::Ctrl},
    {DesktopControls::kLookToggle, std::nullopt},
}};

bool same_letters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

const NamedKey* find_key(std::string_view text) {
  for (const NamedKey& k : kKeys)
    if (same_letters(k.name, text)) return &k;
  return nullptr;
}

}  // namespace

std::optional<std::string> canonical_key_name(std::string_view text) {
  const NamedKey* k = find_key(text);
  if (!k) return std::nullopt;
  return std::string(k->name);
}

std::string known_key_names() {
  std::string out;
  for (const NamedKey& k : kKeys) out += (out.empty() ? "" : ", ") + std::string(k.name);
  return out;
}

DesktopControls::DesktopControls(Engine& engine, SimulatedAds& ads, PointerInput& input)
    : engine_(engine), ads_(ads), input_(input) {}

bool DesktopControls::in_play() const {
  return input_.touch_controls_shown() && ads_.overlay().empty();
}

void DesktopControls::sync() {
  bool play = in_play();
  // A new stretch of play takes the cursor again, whatever Tab did before.
  if (!play) freed_ = false;
  bool want = play && !freed_;
  if (want && !looking_) start_looking();
  if (!want && looking_) stop_looking();
}

void DesktopControls::start_looking() {
  looking_ = true;
  // A left press that went to the HUD ends where the cursor disappears.
  left_held_ = false;
  if (capture_hook) capture_hook(true, std::nullopt);
  input_.set_captured(true);
}

void DesktopControls::stop_looking() {
  looking_ = false;
  input_.set_captured(false);
  // The cursor comes back where it was before it was taken.
  if (capture_hook) capture_hook(false, cursor_);
}

bool DesktopControls::key(std::string_view text, bool down) {
  const NamedKey* k = find_key(text);
  if (!k) return false;
  if (listener_) listener_->key(std::string(k->name), down);
  sync();
  if (!k->key) {
    if (down && in_play()) {
      freed_ = !freed_;
      sync();
    }
    return true;
  }
  auto at = std::find(held_.begin(), held_.end(), k->name);
  if (down && at == held_.end()) held_.emplace_back(k->name);
  if (!down && at != held_.end()) held_.erase(at);
  if (down)
    input_.key_down(*k->key);
  else
    input_.key_up(*k->key);
  return true;
}

void DesktopControls::mouse_motion(float dx, float dy) {
  if (listener_) listener_->mouse(dx, dy);
  sync();
  if (looking_) {
    input_.mouse_motion(dx, dy);
    return;
  }
  cursor_ = {cursor_.x + dx, cursor_.y + dy};
  input_.pointer_move(PointerInput::kMouse, cursor_.x, cursor_.y);
}

void DesktopControls::mouse_button(MouseButton b, bool down, float x, float y) {
  if (listener_) listener_->button(b, down, x, y);
  sync();
  bool& held = b == MouseButton::left ? left_down_ : right_down_;
  bool was = held;
  held = down;
  // In play both buttons are keys; free, the right one still opens.
  if (looking_ || b == MouseButton::right) {
    if (down && !was) input_.key_down(key_of(b));
    if (!down && was) input_.key_up(key_of(b));
    return;
  }
  cursor_ = {x, y};
  if (down) {
    left_held_ = true;
    input_.pointer_down(PointerInput::kMouse, x, y);
    return;
  }
  // A press made in play lets go of USE, wherever the cursor is now.
  if (was && !left_held_) input_.key_up(Key::E);
  left_held_ = false;
  input_.pointer_up(PointerInput::kMouse, x, y);
}

void DesktopControls::focus_lost() {
  if (left_down_) mouse_button(MouseButton::left, false, cursor_.x, cursor_.y);
  if (right_down_) mouse_button(MouseButton::right, false, cursor_.x, cursor_.y);
  for (std::vector<std::string> keys = held_; const auto& k : keys) key(k, false);
  input_.release_all();
  sync();
  if (in_play()) {
    // Told as an Escape, so a recording replays the pause.
    key("Escape", true);
    key("Escape", false);
  }
}

void DesktopControls::update() {
  sync();
  input_.update();
}

}  // namespace ph

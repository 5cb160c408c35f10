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

bool DesktopControls::on_look_area(float x, float y) const {
  Scene* scene = engine_.scene();
  const std::string& look = input_.controls().look;
  if (!scene || look.empty() || !ads_.overlay().empty()) return false;
  const UiLayout& layout = input_.layout();
  if (layout.hit_test(*scene, x, y)) return false;
  const SceneObject* top =
      layout.element_at(*scene, x, y, [&](const SceneObject& o) { return o.name() == look; });
  return top && top->name() == look;
}

void DesktopControls::start_looking(bool held, MouseButton b, Vec2 from) {
  looking_ = true;
  look_held_ = held;
  look_button_ = b;
  look_from_ = from;
  if (capture_hook) capture_hook(true, std::nullopt);
  input_.set_captured(true);
}

void DesktopControls::stop_looking() {
  if (!looking_) return;
  looking_ = false;
  input_.set_captured(false);
  std::optional<Vec2> warp;
  if (look_held_) {
    // The cursor comes back where the held look began.
    cursor_ = look_from_;
    warp = look_from_;
  }
  if (capture_hook) capture_hook(false, warp);
}

bool DesktopControls::key(std::string_view text, bool down) {
  const NamedKey* k = find_key(text);
  if (!k) return false;
  if (listener_) listener_->key(std::string(k->name), down);
  if (k->key) {
    auto at = std::find(held_.begin(), held_.end(), k->name);
    if (down && at == held_.end()) held_.emplace_back(k->name);
    if (!down && at != held_.end()) held_.erase(at);
  }
  if (!k->key) {
    if (!down) return true;
    if (looking_)
      stop_looking();
    else if (input_.touch_controls_shown())
      start_looking(false, MouseButton::left, cursor_);
    return true;
  }
  if (!down) {
    input_.key_up(*k->key);
    return true;
  }
  if (*k->key == Key::Escape) stop_looking();
  input_.key_down(*k->key);
  return true;
}

void DesktopControls::mouse_motion(float dx, float dy) {
  if (listener_) listener_->mouse(dx, dy);
  cursor_ = {cursor_.x + dx, cursor_.y + dy};
  if (looking_) {
    input_.mouse_motion(dx, dy);
    return;
  }
  input_.pointer_move(PointerInput::kMouse, cursor_.x, cursor_.y);
}

void DesktopControls::mouse_button(MouseButton b, bool down, float x, float y) {
  if (listener_) listener_->button(b, down, x, y);
  if (down) {
    if (looking_) return;
    cursor_ = {x, y};
    bool controls = input_.touch_controls_shown() && ads_.overlay().empty();
    if ((b == MouseButton::right && controls) || (b == MouseButton::left && on_look_area(x, y)))
      start_looking(true, b, {x, y});
    else if (b == MouseButton::left) {
      left_held_ = true;
      input_.pointer_down(PointerInput::kMouse, x, y);
    }
    return;
  }
  if (looking_ && look_held_ && b == look_button_) {
    stop_looking();
    return;
  }
  cursor_ = {x, y};
  if (b == MouseButton::left) {
    left_held_ = false;
    input_.pointer_up(PointerInput::kMouse, x, y);
  }
}

void DesktopControls::focus_lost() {
  if (looking_ && look_held_) {
    mouse_button(look_button_, false, cursor_.x, cursor_.y);
  } else if (looking_) {
    key(kLookToggle, true);
    key(kLookToggle, false);
  }
  if (left_held_) mouse_button(MouseButton::left, false, cursor_.x, cursor_.y);
  for (std::vector<std::string> keys = held_; const auto& k : keys) key(k, false);
  input_.release_all();
}

void DesktopControls::update() {
  if (looking_ && !input_.touch_controls_shown()) stop_looking();
  input_.update();
}

}  // namespace ph

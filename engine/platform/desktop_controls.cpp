#include "engine/platform/desktop_controls.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/ui/button.hpp"

namespace ph {
namespace {

// The keys the game knows by their window-system names. The first ones are
// the defaults and the fixed keys, in the order messages list them; the rest
// are there to be bound (F11 stays the window's fullscreen key).
constexpr std::string_view kKeyNames[] = {
    "W",          "A",      "S",          "D",           "Up",
    "Left",       "Down",   "Right",      "Space",       "E",
    "F",          "Escape", "C",          "Ctrl",        "Left Ctrl",
    "Right Ctrl", "Tab",    "B",          "G",           "H",
    "I",          "J",      "K",          "L",           "M",
    "N",          "O",      "P",          "Q",           "R",
    "T",          "U",      "V",          "X",           "Y",
    "Z",          "0",      "1",          "2",           "3",
    "4",          "5",      "6",          "7",           "8",
    "9",          "F1",     "F2",         "F3",          "F4",
    "F5",         "F6",     "F7",         "F8",          "F9",
    "F10",        "F12",    "Left Shift", "Right Shift", "Left Alt",
    "Right Alt",  "Return", "Backspace",  "CapsLock",    "Insert",
    "Delete",     "Home",   "End",        "PageUp",      "PageDown",
    ",",          ".",      "/",          ";",           "'",
    "[",          "]",      "-",          "=",           "Keypad Enter",
};

// Keys that act beside the bindings, unless one of them is bound elsewhere.
struct FixedKey {
  std::string_view name;
  Key key;
};
constexpr FixedKey kFixedKeys[] = {
    {"Up", Key::Up},           {"Left", Key::Left},     {"Down", Key::Down},
    {"Right", Key::Right},     {"Ctrl", Key::Ctrl},     {"Left Ctrl", Key::Ctrl},
    {"Right Ctrl", Key::Ctrl}, {"Escape", Key::Escape},
};

struct ActionInfo {
  std::string_view id, title, default_key;
  std::optional<Key> key;  // what it presses; none: the cursor toggle
};
constexpr std::array<ActionInfo, kDesktopActions> kActions{{
    {"forward", "Walk forward", "W", Key::W},
    {"back", "Walk back", "S", Key::S},
    {"left", "Step left", "A", Key::A},
    {"right", "Step right", "D", Key::D},
    {"use", "Use", "E", Key::E},
    {"open", "Open", "F", Key::F},
    {"jump", "Jump", "Space", Key::Space},
    {"sneak", "Sneak", "C", Key::C},
    {"pause", "Pause", "Escape", Key::Escape},
    {"pointer", "Free the pointer", DesktopControls::kLookToggle, std::nullopt},
}};

const ActionInfo& info(DesktopAction a) {
  return kActions[static_cast<std::size_t>(a)];
}

bool same_letters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<std::string_view> find_key(std::string_view text) {
  for (std::string_view k : kKeyNames)
    if (same_letters(k, text)) return k;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> canonical_key_name(std::string_view text) {
  auto k = find_key(text);
  if (!k) return std::nullopt;
  return std::string(*k);
}

std::string known_key_names() {
  std::string out;
  for (std::string_view k : kKeyNames) out += (out.empty() ? "" : ", ") + std::string(k);
  return out;
}

std::string_view action_title(DesktopAction a) {
  return info(a).title;
}

std::string_view action_id(DesktopAction a) {
  return info(a).id;
}

KeyBindings KeyBindings::defaults() {
  KeyBindings b;
  for (DesktopAction a : kAllDesktopActions) b.set(a, std::string(info(a).default_key));
  return b;
}

std::optional<DesktopAction> KeyBindings::action_of(std::string_view key) const {
  for (DesktopAction a : kAllDesktopActions)
    if (this->key(a) == key) return a;
  return std::nullopt;
}

std::string DesktopControls::bound_key(std::string_view default_key) {
  for (DesktopAction a : kAllDesktopActions)
    if (info(a).default_key == default_key) return bindings().key(a);
  return std::string(default_key);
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
  auto found = find_key(text);
  if (!found) return false;
  const std::string name(*found);
  auto at = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.name == name; });
  // Shift+Tab steps back through a menu, whatever Shift is bound to.
  bool is_shift = name == "Left Shift" || name == "Right Shift";
  if (is_shift) shift_ = down;
  // A release undoes what its press did, whatever the bindings are now.
  if (!down && at != held_.end()) {
    if (listener_) listener_->key(name, down);
    sync();
    std::optional<Key> was = at->key;
    held_.erase(at);
    if (was) input_.key_up(*was);
    return true;
  }
  if (down && host_ && host_->choosing_key()) {
    if (listener_) listener_->key(name, down);
    sync();
    if (at == held_.end()) held_.push_back({name, std::nullopt});
    if (name == "Escape")
      host_->choice_cancelled();
    else
      host_->key_chosen(name);
    return true;
  }
  std::optional<DesktopAction> action = bindings().action_of(name);
  std::optional<Key> pressed;
  bool known = true;
  if (action) {
    pressed = info(*action).key;
  } else {
    auto fixed = std::find_if(std::begin(kFixedKeys), std::end(kFixedKeys),
                              [&](const FixedKey& f) { return f.name == name; });
    if (fixed != std::end(kFixedKeys))
      pressed = fixed->key;
    else
      known = false;
  }
  // Menus read these whatever the bindings say.
  bool enter = name == "Return" || name == "Keypad Enter";
  bool menu_only = enter || is_shift || name == kLookToggle || name == "Space";
  if (!known && !menu_only) return false;
  if (listener_) listener_->key(name, down);
  sync();
  if (down && !in_play() && menu_key(name, enter)) return true;
  if (!known) return true;
  if (!pressed) {
    if (down && in_play()) {
      freed_ = !freed_;
      sync();
    }
    return true;
  }
  if (down) {
    if (at == held_.end()) held_.push_back({name, pressed});
    input_.key_down(*pressed);
  } else {
    input_.key_up(*pressed);
  }
  return true;
}

void DesktopControls::mouse_motion(float dx, float dy) {
  if (listener_) listener_->mouse(dx, dy);
  sync();
  if (looking_) {
    input_.mouse_motion(dx, dy);
    return;
  }
  focus_.set_shown(false);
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
  focus_.set_shown(false);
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
  for (std::vector<Held> keys = held_; const Held& k : keys) key(k.name, false);
  shift_ = false;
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
  // Finding the buttons walks the scene: only while the highlight shows, or
  // to forget it in play. A key refreshes it anyway before it acts.
  if (focus_.shown() || in_play()) refresh_focus();
  input_.update();
}

void DesktopControls::refresh_focus() {
  // An advert holds the focus where it was, for when it closes.
  if (!ads_.overlay().empty()) return;
  // Play forgets it: the next panel starts on its own first button.
  if (in_play())
    focus_.refresh(nullptr, 0, input_.layout());
  else
    focus_.refresh(engine_.scene(), engine_.scene_generation(), input_.layout());
}

bool DesktopControls::menu_key(std::string_view name, bool enter) {
  refresh_focus();
  std::optional<FocusMove> move;
  if (name == "Up") move = FocusMove::up;
  if (name == "Down") move = FocusMove::down;
  if (name == "Left") move = FocusMove::left;
  if (name == "Right") move = FocusMove::right;
  if (name == kLookToggle) move = shift_ ? FocusMove::previous : FocusMove::next;
  bool press = enter || name == "Space";
  if (!move && !press && name != "Escape") return false;
  bool was_shown = focus_.shown();
  focus_.set_shown(true);
  if (name == "Escape") return ads_.overlay().empty() && press_back();
  if (!ads_.overlay().empty()) {
    // The advert's close button is the only one.
    if (press && was_shown) ads_.close_overlay();
    return press;
  }
  if (move) {
    if (was_shown) focus_.move(*move);
    // The arrows still reach the input, so one held walks when play comes.
    return name == kLookToggle;
  }
  const SceneObject* target = focus_.focused();
  if (!target) return enter;
  if (was_shown) input_.click(*target);
  return true;
}

bool DesktopControls::press_back() {
  const std::vector<std::string>& ops = input_.controls().back_operations;
  // The deepest one is on the panel opened last (a store's offer over the store).
  const SceneObject* best = nullptr;
  int best_depth = -1;
  for (const UiElement& e : focus_.targets()) {
    const auto* b = e.object->get<Button>();
    bool back = b && std::any_of(ops.begin(), ops.end(), [b](const std::string& op) {
                  return std::any_of(b->on_click.begin(), b->on_click.end(),
                                     [&op](const ButtonBinding& bb) { return bb.operation == op; });
                });
    if (!back) continue;
    int depth = 0;
    for (const SceneObject* p = e.object->parent(); p; p = p->parent()) ++depth;
    if (depth > best_depth) {
      best = e.object;
      best_depth = depth;
    }
  }
  if (!best) return false;
  focus_.focus(*best);
  input_.click(*best);
  return true;
}

bool DesktopControls::repeats(std::string_view text) const {
  auto k = find_key(text);
  if (!k || in_play()) return false;
  std::string_view n = *k;
  return n == "Up" || n == "Down" || n == "Left" || n == "Right" || n == kLookToggle;
}

std::optional<FocusRing> DesktopControls::focus_ring() const {
  if (in_play() || !focus_.shown()) return std::nullopt;
  if (!ads_.overlay().empty()) return FocusRing{ad_close_button_rect(input_.layout()), "close"};
  // As the last update or key left it: a refresh in the middle of a frame
  // could see a panel the game opens and closes again within it, and a
  // replay without a window would not.
  return focus_.ring();
}

const SceneObject* DesktopControls::focused_button() {
  if (in_play() || !focus_.shown() || !ads_.overlay().empty()) return nullptr;
  // Between frames this is the refresh the next update would make.
  refresh_focus();
  return focus_.focused();
}

}  // namespace ph

#pragma once
// Keyboard and mouse of a desktop, mapped onto the pointer controls: the one
// mapping the window and the headless scenario commands share, so a scripted
// key or click acts exactly as a real one. Fed plain events in window pixels
// (no window-system types), it keeps the cursor and the mouse-look mode.
//
// In play (the stick shows and no advert is up) the cursor is captured and
// motion turns the view, as in any first-person game on a PC: the left button
// is USE (E), the right one OPEN (F). Tab lets the cursor go to reach the
// on-screen buttons and takes it again. Whenever play stops (a panel, the
// store, an advert, an intro) the cursor is free and presses the HUD; it is
// captured again when play resumes. Escape pauses and, paused, resumes; a
// window that loses focus in play pauses too.
//
// Each action has a key of its own the player may change (KeyBindings); the
// arrows, Ctrl and Escape keep working beside them unless bound elsewhere.
//
// Out of play the arrows (a controller's D-pad and left stick come as them)
// and Tab / Shift+Tab move a focus highlight between the buttons that show;
// Return or Space presses the focused one as a click would, and Escape (B)
// presses the panel's close, back or resume button where it has one. The
// first of those keys after the mouse moved only shows the highlight again.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/platform/pointer_input.hpp"
#include "engine/ui/ui_focus.hpp"

namespace ph {

enum class MouseButton { left, right };

// A key by its window-system name, any case ("W", "space", "Escape", "Tab"),
// as the window names it; nothing for a key the game does not use.
std::optional<std::string> canonical_key_name(std::string_view text);
// The key names the game knows, for messages: "W, A, S, ...".
std::string known_key_names();

// What a desktop key can do; `pointer` frees the cursor in play or takes it.
enum class DesktopAction { forward, back, left, right, use, open, jump, sneak, pause, pointer };
inline constexpr std::size_t kDesktopActions = 10;
inline constexpr std::array<DesktopAction, kDesktopActions> kAllDesktopActions{
    DesktopAction::forward, DesktopAction::back,   DesktopAction::left, DesktopAction::right,
    DesktopAction::use,     DesktopAction::open,   DesktopAction::jump, DesktopAction::sneak,
    DesktopAction::pause,   DesktopAction::pointer};
// "Walk forward", for people.
std::string_view action_title(DesktopAction a);
// "forward", for files.
std::string_view action_id(DesktopAction a);

// One key per action, by canonical key name.
struct KeyBindings {
  std::array<std::string, kDesktopActions> keys;

  static KeyBindings defaults();
  const std::string& key(DesktopAction a) const { return keys[static_cast<std::size_t>(a)]; }
  void set(DesktopAction a, std::string k) { keys[static_cast<std::size_t>(a)] = std::move(k); }
  std::optional<DesktopAction> action_of(std::string_view key) const;
  bool operator==(const KeyBindings&) const = default;
};

class DesktopControls {
 public:
  // Tab is no game key: in play it frees the cursor or takes it again.
  static constexpr std::string_view kLookToggle = "Tab";

  DesktopControls(Engine& engine, SimulatedAds& ads, PointerInput& input);

  // Where the bindings come from, and who takes the next key press when the
  // player is choosing one (the settings panel): Escape cancels the choice.
  struct BindingsHost {
    virtual ~BindingsHost() = default;
    virtual KeyBindings bindings() = 0;
    virtual bool choosing_key() = 0;
    virtual void key_chosen(const std::string& name) = 0;
    virtual void choice_cancelled() = 0;
  };
  // Without a host the defaults apply.
  void set_bindings_host(BindingsHost* host) { host_ = host; }
  // The key that acts as `default_key` does under the default bindings (a
  // controller's buttons press these).
  std::string bound_key(std::string_view default_key);

  // Each call tells what it received, for a recording: the same calls replay it.
  struct Listener {
    virtual ~Listener() = default;
    virtual void key(const std::string& name, bool down) = 0;
    virtual void mouse(float dx, float dy) = 0;
    virtual void button(MouseButton b, bool down, float x, float y) = 0;
  };
  void set_listener(Listener* listener) { listener_ = listener; }

  // The window captures the cursor (on) or lets it go (off); `warp_to` puts
  // it back where it was last free.
  std::function<void(bool on, std::optional<Vec2> warp_to)> capture_hook;

  // False for a key name the game does not use, or one bound to nothing.
  bool key(std::string_view name, bool down);
  void mouse_motion(float dx, float dy);
  void mouse_button(MouseButton b, bool down, float x, float y);
  // Lets go of every key and button held, as their releases would (so a
  // recording of them replays it), then of every touch; in play it pauses,
  // as an Escape would.
  void focus_lost();
  // Before each engine frame.
  void update();

  // A key the system repeats while it is held acts again: out of play an
  // arrow or Tab steps the focus once more. Other repeats are dropped.
  bool repeats(std::string_view name) const;

  // Where the focus highlight goes, if it shows: the focused button (where
  // the last update or key found it), or an advert's close button.
  std::optional<FocusRing> focus_ring() const;
  // The focused button while the highlight shows in a menu, else null; call
  // between frames.
  const SceneObject* focused_button();

  bool looking() const { return looking_; }
  // Play is on: the stick shows and no advert covers it.
  bool in_play() const;
  Vec2 cursor() const { return cursor_; }
  PointerInput& input() { return input_; }

 private:
  // Captures or frees the cursor as play and Tab say; run before each event
  // so a replay, whenever its controls start, acts as the window did.
  void sync();
  void start_looking();
  void stop_looking();
  Key key_of(MouseButton b) const { return b == MouseButton::left ? Key::E : Key::F; }
  KeyBindings bindings() const { return host_ ? host_->bindings() : KeyBindings::defaults(); }
  void refresh_focus();
  // A key pressed out of play, for the focus; true if it is used up.
  bool menu_key(std::string_view name, bool enter);
  bool press_back();

  Engine& engine_;
  SimulatedAds& ads_;
  PointerInput& input_;
  Listener* listener_ = nullptr;
  BindingsHost* host_ = nullptr;
  Vec2 cursor_{640, 360};
  bool looking_ = false;
  bool freed_ = false;  // Tab let the cursor go in this stretch of play
  struct Held {
    std::string name;
    std::optional<Key> key;  // what its press did, so the release undoes that
  };
  std::vector<Held> held_;  // keys down
  bool left_held_ = false;  // a left press that went to the pointer
  bool left_down_ = false, right_down_ = false;
  bool shift_ = false;
  UiFocus focus_;
};

}  // namespace ph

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
// Out of play the arrows (a controller's D-pad and left stick come as them)
// and Tab / Shift+Tab move a focus highlight between the buttons that show;
// Return or Space presses the focused one as a click would, and Escape (B)
// presses the panel's close, back or resume button where it has one. The
// first of those keys after the mouse moved only shows the highlight again.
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
// The key names the game uses, for messages: "W, A, S, ...".
std::string known_key_names();

class DesktopControls {
 public:
  // Tab is no game key: in play it frees the cursor or takes it again.
  static constexpr std::string_view kLookToggle = "Tab";

  DesktopControls(Engine& engine, SimulatedAds& ads, PointerInput& input);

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

  // False for a key name the game does not use.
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
  void refresh_focus();
  // A key pressed out of play, for the focus; true if it is used up.
  bool menu_key(std::string_view name, bool enter);
  bool press_back();

  Engine& engine_;
  SimulatedAds& ads_;
  PointerInput& input_;
  Listener* listener_ = nullptr;
  Vec2 cursor_{640, 360};
  bool looking_ = false;
  bool freed_ = false;             // Tab let the cursor go in this stretch of play
  std::vector<std::string> held_;  // keys down, by name
  bool left_held_ = false;         // a left press that went to the pointer
  bool left_down_ = false, right_down_ = false;
  bool shift_ = false;
  UiFocus focus_;
};

}  // namespace ph

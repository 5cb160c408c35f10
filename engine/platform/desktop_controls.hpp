#pragma once
// Keyboard and mouse of a desktop, mapped onto the pointer controls: the one
// mapping the window and the headless scenario commands share, so a scripted
// key or click acts exactly as a real one. Fed plain events in window pixels
// (no window-system types), it keeps the cursor and the mouse-look mode.
//
// Tab toggles mouse look while the touch controls show; holding the right
// button, or the left one on the look area, looks while held. Looking, the
// cursor is captured and motion turns the view; else motion drags whatever
// the left button holds (the stick). Escape also ends mouse look.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/platform/pointer_input.hpp"

namespace ph {

enum class MouseButton { left, right };

// A key by its window-system name, any case ("W", "space", "Escape", "Tab"),
// as the window names it; nothing for a key the game does not use.
std::optional<std::string> canonical_key_name(std::string_view text);
// The key names the game uses, for messages: "W, A, S, ...".
std::string known_key_names();

class DesktopControls {
 public:
  // Tab is no game key: it only switches mouse look.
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

  // The window captures the cursor (on) or lets it go (off), and puts it back
  // at `warp_to` when a held look ends.
  std::function<void(bool on, std::optional<Vec2> warp_to)> capture_hook;

  // False for a key name the game does not use.
  bool key(std::string_view name, bool down);
  void mouse_motion(float dx, float dy);
  void mouse_button(MouseButton b, bool down, float x, float y);
  // Lets go of every key and button held, as their releases would (so a
  // recording of them replays it), then of every touch.
  void focus_lost();
  // Before each engine frame.
  void update();

  bool looking() const { return looking_; }
  Vec2 cursor() const { return cursor_; }
  PointerInput& input() { return input_; }

 private:
  bool on_look_area(float x, float y) const;
  void start_looking(bool held, MouseButton b, Vec2 from);
  void stop_looking();

  Engine& engine_;
  SimulatedAds& ads_;
  PointerInput& input_;
  Listener* listener_ = nullptr;
  Vec2 cursor_{640, 360};
  bool looking_ = false, look_held_ = false;
  MouseButton look_button_ = MouseButton::left;
  Vec2 look_from_{};
  std::vector<std::string> held_;  // keys down, by name
  bool left_held_ = false;         // a left press that went to the pointer
};

}  // namespace ph

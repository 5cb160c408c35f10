#pragma once
// Mouse, touch and keyboard mapped onto the game's controls, fed plain events
// by the window (no window-system types here, so phones can feed it too).
//
// A press on a pressable button clicks it (on the next frame). A press that
// starts on the scene's stick object drives the stick while held, one on the
// look area turns the view by the drag, one on the jump object jumps (the
// game names them in PointerControls). Those touch controls only work while
// they are visible, and the keyboard stands in for them under the same rule:
// WASD/arrows move only while the stick shows, Space jumps only while the
// jump object shows, C or Ctrl held sneaks while the sneak object shows. E and
// F press the buttons the game names, and Escape the button bound to the
// game's pause operation, or, paused, the one bound to its resume operation,
// each when pressable. While an advert overlay is up it takes every press:
// only its close button (and Escape) act, and the stick rests.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/ui_layout.hpp"

namespace ph {

class Engine;
class SceneObject;
class SimulatedAds;

// The scene objects and buttons the game's controls are; an empty name is no
// such control.
struct PointerControls {
  std::string stick;  // the movement stick
  std::string look;   // the look area
  std::string jump;   // the jump button
  std::string sneak;  // the sneak button, held to sneak
  std::string e_button;
  std::string f_button;
  // Escape presses the button bound to this operation of this script type.
  std::string escape_script;
  std::string escape_operation;
  // Paused, Escape presses the button bound to this operation instead.
  std::string resume_operation;
  // The HUD play shows (an intro hands it over): until it shows, the stick,
  // look area, jump and the keys that stand in for them do nothing.
  std::string play_view;
  // The canvas of the game's panels: while one of them shows with a button
  // it waits for a click, and play is off.
  std::string panels;
  // Operations of the buttons that close a panel or go back from it: B on a
  // controller (Escape) presses the front-most of them that shows.
  std::vector<std::string> back_operations;
};

enum class Key { W, A, S, D, Up, Left, Down, Right, Space, E, F, Escape, C, Ctrl };

class PointerInput {
 public:
  // The mouse's pointer id; touches use their finger ids.
  static constexpr int kMouse = 0;

  PointerInput(Engine& engine, SimulatedAds& ads, PointerControls controls);

  // Settings.
  float look_sensitivity = 1.0f;
  bool invert_y = false;
  // Turn per window pixel of a look-area drag, and of captured mouse motion.
  float touch_degrees_per_pixel = 0.25f;
  float mouse_degrees_per_pixel = 0.12f;

  // The window's size in pixels; call on start and on every resize.
  void set_window_size(int width, int height);
  const UiLayout& layout() const { return layout_; }
  const PointerControls& controls() const { return controls_; }

  // Pointer events in window pixels, origin top left.
  void pointer_down(int id, float x, float y);
  void pointer_move(int id, float x, float y);
  void pointer_up(int id, float x, float y);
  // Focus lost or touches cancelled: lets go of every pointer and key.
  void release_all();

  // Repeats of a key already held are ignored.
  void key_down(Key key);
  void key_up(Key key);

  // Captured mouse: relative motion turns the view and the mouse's pointer
  // events are ignored (the cursor is hidden). The window decides when.
  void set_captured(bool on);
  bool captured() const { return captured_; }
  void mouse_motion(float dx, float dy);

  // Presses the pause button when it is pressable (focus lost); false if
  // there was none.
  bool pause();
  // Presses the element's button as a click on it does (on the next frame).
  void click(const SceneObject& element);

  // Call once before each engine frame: lets go of touch controls the scene
  // has hidden since they were pressed and hands the stick to the input.
  void update();

  // The scene shows its movement stick: play is on (a good time to capture).
  bool touch_controls_shown() const;
  // A game controller's left stick (0..1, y up); its right stick turns the
  // view by `look_degrees` this frame. Both only while play is on.
  void set_pad_stick(Vec2 v);
  void pad_look(Vec2 look_degrees);
  // The stick as handed to the input: the larger of keyboard, touch and pad.
  Vec2 stick() const;
  // A held stick touch, for drawing its knob: press point, current point and
  // the radius of a full push, in window pixels.
  struct StickTouch {
    float x0, y0, x, y, radius;
  };
  std::optional<StickTouch> stick_touch() const;

 private:
  enum class Role { none, stick, look, sneak };
  struct Touch {
    Role role = Role::none;
    const SceneObject* control = nullptr;
    float x0 = 0, y0 = 0, x = 0, y = 0, radius = 1;
  };

  void sync_scene();
  const SceneObject* control(const std::string& name) const;
  bool shown(const std::string& name) const { return control(name) != nullptr; }
  bool play_view_shown() const;
  // A stick, look area or jump control, while play is on.
  const SceneObject* play_control(const std::string& name) const {
    return play_view_shown() ? control(name) : nullptr;
  }
  void press_named(const std::string& name);
  bool press_bound(const std::string& operation);
  Vec2 keyboard_stick() const;
  void push_stick();
  void push_sneak();

  Engine& engine_;
  SimulatedAds& ads_;
  PointerControls controls_;
  UiLayout layout_;
  bool captured_ = false;
  std::map<int, Touch> touches_;
  std::uint32_t keys_ = 0;  // one bit per Key held
  Vec2 pad_{};
  std::uint64_t generation_ = 0;
  std::optional<Vec2> sent_;
  bool sneak_sent_ = false;
};

}  // namespace ph

#pragma once
// The settings panel, from the main menu and the pause panel: one button per
// setting, each press steps it to its next value (and round), its label
// saying the value. Every change is written to the store at once; the window
// reads the settings when a scene starts.
//
// Beside them, one row per desktop action says its key: a press on a row
// waits for the next key, which becomes the action's (Escape backs out), and
// a line under the rows says what changed.
#include <set>
#include <string>
#include <vector>

#include "engine/core/script.hpp"
#include "engine/platform/desktop_controls.hpp"

namespace ph {
class Engine;
}

namespace game {

struct Settings;

class settingspanel : public ph::Script {
  PH_COMPONENT(settingspanel)
 public:
  ph::SceneObject* panel = nullptr;
  // Shown again when the panel closes (the pause panel); may be empty.
  ph::SceneObject* back = nullptr;
  // The rows' buttons, in the order of the settings (see row_text); each
  // holds a label as its first child.
  std::vector<ph::SceneObject*> rows;
  // The key rows, in the order of the desktop actions, labelled alike; and
  // the line that says what a choice did. Either may be missing.
  std::vector<ph::SceneObject*> key_rows;
  ph::SceneObject* key_note = nullptr;

  void start() override { show_values(); }
  void open();
  void close();
  // Steps setting `row` to its next value.
  void step(int row);
  // Every setting back to its default (the keys keep theirs).
  void reset();
  // Waits for the key of action `row` (a press on another row waits for its).
  void choose_key(int row);
  // Every key back to its default.
  void reset_keys();
  bool choosing_key() const { return choosing_ >= 0; }
  void key_chosen(const std::string& name);
  void cancel_choice();

  static constexpr int kRows = 11;
  // "Look sensitivity: 1.00" and so on.
  static std::string row_text(const Settings& s, int row);
  // "Jump: Space".
  static std::string key_row_text(const ph::KeyBindings& b, ph::DesktopAction a);

 private:
  void show_values();
  void say(const std::string& text);
  int choosing_ = -1;
};

// The window's how-to-play line and the key shown on an on-screen control
// (given as the default bindings would show it: "E", "Esc"), for `b`.
std::string desktop_help(const ph::KeyBindings& b);
std::string key_hint(const ph::KeyBindings& b, std::string_view default_hint);

// The desktop controls' bindings from the store, and the scene's settings
// panel taking the key the player chooses. A stored key the game cannot use
// is logged once.
class StoredKeyBindings : public ph::DesktopControls::BindingsHost {
 public:
  explicit StoredKeyBindings(ph::Engine& engine) : engine_(engine) {}
  ph::KeyBindings bindings() override;
  bool choosing_key() override { return choosing_panel() != nullptr; }
  void key_chosen(const std::string& name) override;
  void choice_cancelled() override;

 private:
  settingspanel* choosing_panel();
  ph::Engine& engine_;
  std::set<std::string> told_;
};

}  // namespace game

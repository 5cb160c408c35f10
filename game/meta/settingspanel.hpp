#pragma once
// The settings panel, from the main menu and the pause panel: one button per
// setting, each press steps it to its next value (and round), its label
// saying the value. Every change is written to the store at once; the window
// reads the settings when a scene starts.
#include <string>
#include <vector>

#include "engine/core/script.hpp"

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

  void start() override { show_values(); }
  void open();
  void close();
  // Steps setting `row` to its next value.
  void step(int row);
  // Every setting back to its default.
  void reset();

  static constexpr int kRows = 11;
  // "Look sensitivity: 1.00" and so on.
  static std::string row_text(const Settings& s, int row);

 private:
  void show_values();
};

}  // namespace game

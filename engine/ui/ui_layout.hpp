#pragma once
// Where the UI sits on a window of a given size, and what a pointer press
// there hits. Shared by the renderer (what to draw, in which order) and the
// input (which button a tap presses), so both always agree.
#include <vector>

#include "engine/core/math.hpp"

namespace ph {

class Scene;
class SceneObject;
class Canvas;
class Button;

// Pixels, origin at the top left of the window.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct UiElement {
  const SceneObject* object = nullptr;
  const Canvas* canvas = nullptr;
  ScreenRect rect;
};

class UiLayout {
 public:
  UiLayout(int window_width, int window_height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Reference pixels (a 1280x720 canvas) to window pixels: buttons keep a
  // comfortable size from desktop windows down to phones.
  float scale() const { return scale_; }

  // The rectangle of a UI element (an object with a RectTransform), from its
  // chain of parents up to its canvas, which fills the window.
  ScreenRect rect_of(const SceneObject& element) const;

  // Every visible UI element of the scene, back to front: canvases by sort
  // order (then scene order), elements in scene order within a canvas.
  std::vector<UiElement> draw_list(const Scene& scene) const;

  // The button a press at (x, y) reaches: the front-most pressable button
  // under the point; null when the press lands on no button.
  Button* hit_test(const Scene& scene, float x, float y) const;

 private:
  int width_;
  int height_;
  float scale_;
};

}  // namespace ph

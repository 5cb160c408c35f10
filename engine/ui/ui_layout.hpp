#pragma once
// Where the UI sits on a window of a given size, and what a pointer press
// there hits. Shared by the renderer (what to draw, in which order) and the
// input (which button a tap presses), so both always agree.
#include <functional>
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
  // The reference canvas, and the smallest scale: a 100-pixel button stays
  // at least 48 window pixels, about a fingertip, however small the window.
  static constexpr float kReferenceWidth = 1280;
  static constexpr float kReferenceHeight = 720;
  static constexpr float kMinScale = 0.48f;

  UiLayout(int window_width, int window_height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Reference pixels (a 1280x720 canvas) to window pixels: buttons keep a
  // comfortable size from desktop windows down to phones. The reference
  // canvas fits the window (min of the two ratios), but never below
  // kMinScale; below about 615x346 the UI then overflows the window edges
  // rather than shrinking buttons past what a finger can hit.
  float scale() const { return scale_; }
  ScreenRect window_rect() const;
  // Places a rect on `parent` as a RectTransform would: the anchor point
  // (0..1 from the bottom left) plus offset, size centred on it, both in
  // reference pixels. For things drawn outside the scene (ad overlays).
  ScreenRect place(const ScreenRect& parent, Vec2 anchor, Vec2 offset, Vec2 size) const;

  // The rectangle of a UI element (an object with a RectTransform), from its
  // chain of parents up to its canvas, which fills the window. An object
  // without a RectTransform has its parent's rectangle.
  ScreenRect rect_of(const SceneObject& element) const;

  // Every visible UI element with an enabled Image or TextLabel, back to
  // front: canvases by sort order (then scene order), and within a canvas
  // each parent before its children, children in order. A canvas nested in
  // another is sorted as a canvas of its own.
  std::vector<UiElement> draw_list(const Scene& scene) const;

  // The button a press at (x, y) reaches, or null. The press lands on the
  // front-most element_at() the point; that element's own button, or else
  // the nearest one among its parents, takes it if pressable. So an image in
  // front blocks the buttons behind it, as on phones, unless it is clear.
  Button* hit_test(const Scene& scene, float x, float y) const;

  // The front-most element under (x, y) that takes a press: one with a
  // pressable button, one with an enabled image that is not fully
  // transparent, or one that `also_takes` accepts (clear touch areas).
  const SceneObject* element_at(
      const Scene& scene, float x, float y,
      const std::function<bool(const SceneObject&)>& also_takes = nullptr) const;

  // Every pressable button that a press at its centre reaches, back to front:
  // what a keyboard or a game controller may move to and press.
  std::vector<UiElement> reachable_buttons(const Scene& scene) const;

 private:
  int width_;
  int height_;
  float scale_;
};

}  // namespace ph

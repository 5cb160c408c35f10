#pragma once
// Where a UI element sits on its canvas: an anchor point on the parent's
// rectangle (0..1 each way, from the bottom left), an offset from it and a
// size, in reference pixels of a 1280x720 canvas. The object's local position
// (x, y) adds to the offset, so moving the object moves the element.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace ph {

class RectTransform : public Component {
  PH_COMPONENT(RectTransform)
 public:
  Vec2 anchor{0.5f, 0.5f};
  Vec2 offset{};
  Vec2 size{100, 100};
  // Fill the parent's rectangle instead (panels, backdrops).
  bool stretch = false;
  // Meant to lie over its neighbours (a badge on a button, a notice over the
  // HUD): the layout check leaves it out.
  bool overlaps = false;
};

}  // namespace ph

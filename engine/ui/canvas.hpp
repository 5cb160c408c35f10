#pragma once
// A canvas draws the UI elements under it; switching it off hides them and
// makes their buttons unpressable, while the objects stay active.
#include <cstdint>

#include "engine/core/component.hpp"

namespace ph {

class Canvas : public Component {
  PH_COMPONENT(Canvas)
 public:
  // Canvases with a higher order draw on top and are hit first.
  std::int32_t sort_order = 0;
};

// The canvas an element is drawn by: the nearest canvas at or above it.
Canvas* canvas_of(const SceneObject& element);
// The element shows: its object is active and every canvas above it is on.
bool ui_visible(const SceneObject& element);

}  // namespace ph

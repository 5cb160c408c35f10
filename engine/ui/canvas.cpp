/*
 * Both lookups climb the parent chain starting at the element itself, so an object holding a
 * canvas counts as being on it.
 */
#include "engine/ui/canvas.hpp"

#include "engine/core/scene_object.hpp"

namespace ph {

Canvas* canvas_of(const SceneObject& element) {
  for (const SceneObject* o = &element; o; o = o->parent())
    if (auto* c = o->get<Canvas>()) return c;
  return nullptr;
}

bool ui_visible(const SceneObject& element) {
  if (!element.active_in_scene()) return false;
  bool on_canvas = false;
  for (const SceneObject* o = &element; o; o = o->parent()) {
    if (auto* c = o->get<Canvas>()) {
      // One switched-off canvas hides everything below it, even elements whose nearest canvas is
      // on.
      if (!c->enabled()) return false;
      on_canvas = true;
    }
  }
  return on_canvas;
}

}  // namespace ph

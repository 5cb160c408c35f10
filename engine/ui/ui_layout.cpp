#include "engine/ui/ui_layout.hpp"

#include <algorithm>

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text_label.hpp"

namespace ph {
namespace {

ScreenRect child_rect(const UiLayout& layout, const ScreenRect& parent, const SceneObject& o) {
  const auto* rt = o.get<RectTransform>();
  if (!rt || rt->stretch) return parent;
  // The object's own local position moves it too (reference pixels), so a
  // tween of a card's height slides the card.
  Vec3 moved = o.local_position();
  return layout.place(parent, rt->anchor, rt->offset + Vec2{moved.x, moved.y}, rt->size);
}

// `o` and every visible object under it, parents before children; a nested
// canvas is left out, as it is ordered on its own.
void collect(const UiLayout& layout, const Canvas& canvas, const SceneObject& o,
             const ScreenRect& rect, std::vector<UiElement>& out) {
  out.push_back({&o, &canvas, rect});
  for (const SceneObject* child : o.children()) {
    if (!child->active_in_scene() || child->get<Canvas>()) continue;
    collect(layout, canvas, *child, child_rect(layout, rect, *child), out);
  }
}

// Every visible UI object of the scene, back to front.
std::vector<UiElement> ordered(const UiLayout& layout, const Scene& scene) {
  std::vector<const Canvas*> canvases;
  // By type name: a scene holds thousands of objects, and a cast of each of
  // their components costs more than the rest of a menu's layout.
  for (const auto& o : scene.objects())
    if (const auto* c = static_cast<const Canvas*>(o->get(Canvas::kTypeName)); c && ui_visible(*o))
      canvases.push_back(c);
  // Stable: equal orders keep scene order.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
  std::vector<UiElement> out;
  for (const Canvas* c : canvases) collect(layout, *c, c->object(), layout.window_rect(), out);
  return out;
}

bool blocks(const SceneObject& o) {
  const auto* image = o.get<Image>();
  return image && image->enabled() && image->color.a > 0;
}

}  // namespace

UiLayout::UiLayout(int window_width, int window_height)
    : width_(std::max(window_width, 0)), height_(std::max(window_height, 0)) {
  float fit = std::min(static_cast<float>(width_) / kReferenceWidth,
                       static_cast<float>(height_) / kReferenceHeight);
  scale_ = std::max(fit, kMinScale);
}

ScreenRect UiLayout::window_rect() const {
  return {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
}

ScreenRect UiLayout::place(const ScreenRect& parent, Vec2 anchor, Vec2 offset, Vec2 size) const {
  // Anchors and offsets count up from the bottom; window pixels count down.
  float cx = parent.x + anchor.x * parent.w + offset.x * scale_;
  float cy = parent.y + (1 - anchor.y) * parent.h - offset.y * scale_;
  float w = size.x * scale_;
  float h = size.y * scale_;
  return {cx - w / 2, cy - h / 2, w, h};
}

ScreenRect UiLayout::rect_of(const SceneObject& element) const {
  if (element.get<Canvas>() || !element.parent()) return window_rect();
  return child_rect(*this, rect_of(*element.parent()), element);
}

std::vector<UiElement> UiLayout::draw_list(const Scene& scene) const {
  std::vector<UiElement> all = ordered(*this, scene);
  std::erase_if(all, [](const UiElement& e) {
    const auto* image = e.object->get<Image>();
    const auto* label = e.object->get<TextLabel>();
    return !(image && image->enabled()) && !(label && label->enabled());
  });
  return all;
}

const SceneObject* UiLayout::element_at(
    const Scene& scene, float x, float y,
    const std::function<bool(const SceneObject&)>& also_takes) const {
  std::vector<UiElement> all = ordered(*this, scene);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (!it->rect.contains(x, y)) continue;
    const SceneObject& o = *it->object;
    const auto* button = o.get<Button>();
    if ((button && button->pressable()) || blocks(o) || (also_takes && also_takes(o))) return &o;
  }
  return nullptr;
}

std::vector<UiElement> UiLayout::reachable_buttons(const Scene& scene) const {
  std::vector<UiElement> all = ordered(*this, scene);
  std::vector<UiElement> out;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const auto* button = all[i].object->get<Button>();
    if (!button || !button->pressable()) continue;
    const ScreenRect& r = all[i].rect;
    float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    // As element_at() and hit_test() judge a press there, on the list at hand.
    const SceneObject* top = nullptr;
    for (std::size_t j = all.size(); j-- > 0;) {
      if (!all[j].rect.contains(cx, cy)) continue;
      const SceneObject& o = *all[j].object;
      const auto* b = o.get<Button>();
      if ((b && b->pressable()) || blocks(o)) {
        top = &o;
        break;
      }
    }
    const Button* reached = nullptr;
    for (const SceneObject* o = top; o; o = o->parent())
      if (const auto* b = o->get<Button>(); b && b->live()) {
        reached = b;
        break;
      }
    if (reached == button) out.push_back(all[i]);
  }
  return out;
}

Button* UiLayout::hit_test(const Scene& scene, float x, float y) const {
  const SceneObject* top = element_at(scene, x, y);
  // A press on a button's icon or backdrop goes to the button, as on phones;
  // a switched-off button passes it on, an unpressable one swallows it.
  for (const SceneObject* o = top; o; o = o->parent())
    if (auto* b = o->get<Button>(); b && b->live()) return b->pressable() ? b : nullptr;
  return nullptr;
}

}  // namespace ph

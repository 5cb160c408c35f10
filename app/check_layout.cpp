#include "app/check_layout.hpp"

#include <algorithm>
#include <ostream>

#include "app/runtime.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text_label.hpp"
#include "engine/ui/ui_layout.hpp"

namespace ph::app {
namespace {

// A text, a button or a panel with a place of its own on its canvas.
bool counts(const SceneObject& o) {
  const auto* rt = o.get<RectTransform>();
  if (!rt || rt->stretch || rt->overlaps) return false;
  return o.get<TextLabel>() || o.get<Button>() || o.get<Image>();
}

bool on_a_canvas(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->parent())
    if (p->get<Canvas>()) return true;
  return false;
}

std::vector<const SceneObject*> chain(const SceneObject& o) {
  std::vector<const SceneObject*> up;
  for (const SceneObject* p = &o; p; p = p->parent()) up.push_back(p);
  return up;
}

// Whether the two show together whenever their nearest common parent does.
bool shown_together(const SceneObject& a, const SceneObject& b) {
  auto ua = chain(a), ub = chain(b);
  const SceneObject* common = nullptr;
  for (const SceneObject* p : ua)
    if (std::find(ub.begin(), ub.end(), p) != ub.end()) {
      common = p;
      break;
    }
  if (common == &a || common == &b) return false;  // one lies inside the other
  if (!common) return ui_visible(a) && ui_visible(b);
  for (const auto* up : {&ua, &ub})
    for (const SceneObject* p : *up) {
      if (p == common) break;
      if (!p->active_self()) return false;
    }
  return true;
}

// An image this solid hides what lies behind it.
constexpr float kOpaque = 0.78f;

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  // Half a pixel of rounding is not an overlap.
  constexpr float kSlack = 0.5f;
  return a.x + kSlack < b.x + b.w && b.x + kSlack < a.x + a.w && a.y + kSlack < b.y + b.h &&
         b.y + kSlack < a.y + a.h;
}

}  // namespace

// Elements hidden now behind an opaque panel (the objective panel over the
// HUD, a pop-up over the menu): they do not show with what is in front. A
// panel is a solid image holding other elements, not a button.
std::vector<const SceneObject*> covered(const Scene& scene, const UiLayout& layout) {
  auto list = layout.draw_list(scene);
  std::vector<const SceneObject*> hidden;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const SceneObject& c = *list[i].object;
    const auto* image = c.get<Image>();
    if (!image || !image->enabled() || image->color.a < kOpaque || c.get<Button>()) continue;
    const auto* rt = c.get<RectTransform>();
    if (c.children().empty() && !(rt && rt->stretch)) continue;
    for (std::size_t j = 0; j < i; ++j) {
      const SceneObject* e = list[j].object;
      bool inside = false;
      for (const SceneObject* p = e; p && !inside; p = p->parent()) inside = p == &c;
      if (!inside && overlap(list[j].rect, list[i].rect)) hidden.push_back(e);
    }
  }
  return hidden;
}

std::vector<std::string> layout_overlaps(const Scene& scene, const UiLayout& layout) {
  const auto hidden = covered(scene, layout);
  auto is_hidden = [&](const SceneObject* o) {
    return std::find(hidden.begin(), hidden.end(), o) != hidden.end();
  };
  // Off the window (a later page waiting above it) is not shown.
  const ScreenRect window = layout.window_rect();
  std::vector<const SceneObject*> elements;
  for (const auto& o : scene.objects())
    if (counts(*o) && on_a_canvas(*o) && overlap(layout.rect_of(*o), window))
      elements.push_back(o.get());
  std::vector<std::string> found;
  for (std::size_t i = 0; i < elements.size(); ++i)
    for (std::size_t j = i + 1; j < elements.size(); ++j) {
      const SceneObject& a = *elements[i];
      const SceneObject& b = *elements[j];
      if (!shown_together(a, b) || !overlap(layout.rect_of(a), layout.rect_of(b))) continue;
      if (is_hidden(&a) || is_hidden(&b)) continue;
      found.push_back("\"" + a.path() + "\" overlaps \"" + b.path() + "\"");
    }
  return found;
}

int check_layout(Runtime& runtime, int width, int height, std::ostream& out) {
  Engine& engine = *runtime.engine;
  UiLayout layout(width, height);
  int problems = 0;
  auto scenes = engine.build_list().scenes();
  for (const auto& [index, name] : scenes) {
    std::vector<std::string> errors;
    if (!engine.load_scene_now(name, &errors) || !engine.scene()) {
      out << "FAIL  " << index << " " << name << ": does not load\n";
      ++problems;
      continue;
    }
    // The scripts' start() places some elements (the stage cards' pages).
    for (int i = 0; i < 2; ++i) engine.frame(1.0 / 60.0);
    auto found = layout_overlaps(*engine.scene(), layout);
    out << (found.empty() ? "ok    " : "FAIL  ") << index << " " << name << "\n";
    for (const auto& f : found) out << "  " << f << "\n";
    problems += static_cast<int>(found.size());
  }
  out << scenes.size() << " scene(s) laid out at " << width << "x" << height << ", " << problems
      << " overlap(s)\n";
  return problems == 0 ? 0 : 1;
}

}  // namespace ph::app

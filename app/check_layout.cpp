#include "app/check_layout.hpp"

#include <algorithm>
#include <ostream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "app/runtime.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/platform/simulated_ads.hpp"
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

// An image this solid hides what lies behind it; a panel or backdrop below
// it lets a text behind read through.
constexpr float kOpaque = 0.97f;

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  // Half a pixel of rounding is not an overlap.
  constexpr float kSlack = 0.5f;
  return a.x + kSlack < b.x + b.w && b.x + kSlack < a.x + a.w && a.y + kSlack < b.y + b.h &&
         b.y + kSlack < a.y + a.h;
}

// A panel is a solid image holding other elements, not a button; a backdrop
// is an image stretched over its whole canvas.
bool panel_or_backdrop(const SceneObject& c) {
  const auto* image = c.get<Image>();
  if (!image || !image->enabled() || c.get<Button>()) return false;
  const auto* rt = c.get<RectTransform>();
  return !c.children().empty() || (rt && rt->stretch);
}

bool inside(const SceneObject* e, const SceneObject& c) {
  for (const SceneObject* p = e; p; p = p->parent())
    if (p == &c) return true;
  return false;
}

struct Cover {
  // Elements hidden now behind an opaque panel (the objective panel over the
  // HUD, a pop-up over the menu): they do not show with what is in front.
  std::vector<const SceneObject*> hidden;
  // Texts that read through a panel or backdrop not solid enough to hide them.
  std::vector<std::pair<const SceneObject*, const SceneObject*>> read_through;
};

Cover covered(const Scene& scene, const UiLayout& layout) {
  auto list = layout.draw_list(scene);
  Cover cover;
  std::unordered_set<const SceneObject*> drawn;
  for (const auto& e : list) drawn.insert(e.object);
  // Scene order, which is draw order within a canvas.
  std::unordered_map<const SceneObject*, std::size_t> order;
  for (const auto& o : scene.objects()) order.emplace(o.get(), order.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const SceneObject& c = *list[i].object;
    if (!panel_or_backdrop(c)) continue;
    const bool opaque = c.get<Image>()->color.a >= kOpaque;
    for (std::size_t j = 0; j < i; ++j) {
      const SceneObject* e = list[j].object;
      if (inside(e, c) || !overlap(list[j].rect, list[i].rect)) continue;
      if (opaque)
        cover.hidden.push_back(e);
      else if (e->get<TextLabel>() && !e->get<TextLabel>()->text.empty())
        cover.read_through.emplace_back(e, &c);
    }
    if (!opaque) continue;
    // An element that draws nothing now (a switched-off image waiting for
    // its moment) is behind this panel too when it would be drawn before it.
    for (const auto& o : scene.objects()) {
      const SceneObject* e = o.get();
      if (drawn.count(e) || inside(e, c)) continue;
      const Canvas* ec = canvas_of(*e);
      if (!ec || !e->get<RectTransform>() || !overlap(layout.rect_of(*e), list[i].rect)) continue;
      const bool before = ec == list[i].canvas ? order.at(e) < order.at(&c)
                                               : ec->sort_order < list[i].canvas->sort_order;
      if (before) cover.hidden.push_back(e);
    }
  }
  return cover;
}

}  // namespace

std::vector<std::string> layout_overlaps(const Scene& scene, const UiLayout& layout,
                                         const ScreenRect* banner) {
  const auto cover = covered(scene, layout);
  auto is_hidden = [&](const SceneObject* o) {
    return std::find(cover.hidden.begin(), cover.hidden.end(), o) != cover.hidden.end();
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
  for (const auto& [behind, panel] : cover.read_through)
    if (!is_hidden(behind))
      found.push_back("\"" + behind->path() + "\" reads through \"" + panel->path() + "\"");
  // The advert banner is drawn over the whole scene: what shows under it is
  // out of reach.
  if (banner)
    for (const auto& e : layout.draw_list(scene)) {
      const SceneObject& o = *e.object;
      if ((!o.get<TextLabel>() && !o.get<Button>()) || is_hidden(&o)) continue;
      if (o.get<TextLabel>() && o.get<TextLabel>()->text.empty()) continue;
      if (overlap(e.rect, *banner))
        found.push_back("\"" + o.path() + "\" lies under the advert banner");
    }
  return found;
}

namespace {

// Buttons named so on a stage: the objective panel's OK, the intro's SKIP,
// the HUD's pause, and on the pause panel resume and the settings (whose
// panel has its way back).
constexpr const char* kOk = "ok";
constexpr const char* kSkip = "skipbutton";
constexpr const char* kPause = "pause";
constexpr const char* kResume = "resumebtn";
constexpr const char* kSettings = "settingsopen";
constexpr const char* kSettingsBack = "settingsback";

// Switched off or not (the intro's SKIP waits inside the intro).
Button* button_named(const Scene& scene, const char* name) {
  for (const auto& o : scene.objects())
    if (o->name() == name)
      if (auto* b = o->get<Button>()) return b;
  return nullptr;
}

bool click(const Scene& scene, const char* name) {
  Button* b = button_named(scene, name);
  if (b) b->click();
  return b != nullptr;
}

// Panels waiting switched off: an image holding elements, whose every
// switched-off parent is such a panel too (a page of the shop inside the shop).
std::vector<SceneObject*> closed_panels(const Scene& scene) {
  auto panel = [](const SceneObject& o) {
    return o.get<RectTransform>() && panel_or_backdrop(o) && on_a_canvas(o);
  };
  std::vector<SceneObject*> out;
  for (const auto& o : scene.objects()) {
    if (o->active_self() || !panel(*o)) continue;
    bool reachable = true;
    for (const SceneObject* p = o->parent(); p && reachable; p = p->parent())
      reachable = p->active_self() || panel(*p);
    if (reachable) out.push_back(o.get());
  }
  return out;
}

// Shows `target` and its switched-off parents as if it had been opened; a
// panel in the same place is closed for it, as one page replaces another.
// Returns what it switched, to undo in reverse.
std::vector<std::pair<SceneObject*, bool>> open_panel(SceneObject& target, const UiLayout& layout) {
  std::vector<std::pair<SceneObject*, bool>> changed;
  std::vector<SceneObject*> up;
  for (SceneObject* p = &target; p; p = p->parent())
    if (!p->active_self()) up.push_back(p);
  for (auto it = up.rbegin(); it != up.rend(); ++it) {
    SceneObject* p = *it;
    p->set_active(true);
    changed.emplace_back(p, false);
    if (!p->parent()) continue;
    for (SceneObject* sibling : p->parent()->children())
      if (sibling != p && sibling->active_self() && sibling->get<RectTransform>() &&
          panel_or_backdrop(*sibling) && !sibling->get<RectTransform>()->stretch &&
          overlap(layout.rect_of(*sibling), layout.rect_of(*p))) {
        sibling->set_active(false);
        changed.emplace_back(sibling, true);
      }
  }
  return changed;
}

}  // namespace

int check_layout(Runtime& runtime, int width, int height, std::ostream& out) {
  Engine& engine = *runtime.engine;
  UiLayout layout(width, height);
  const ScreenRect banner_rect = ad_banner_rect(layout);
  int problems = 0;
  auto scenes = engine.build_list().scenes();
  for (const auto& [index, name] : scenes) {
    std::vector<std::string> errors;
    if (!engine.load_scene_now(name, &errors) || !engine.scene()) {
      out << "FAIL  " << index << " " << name << ": does not load\n";
      ++problems;
      continue;
    }
    std::vector<std::string> found, seen;
    // What shows at this moment; a fault seen at an earlier one is named once.
    auto look = [&](const std::string& when) {
      const bool banner = runtime.ads && runtime.ads->banner_shown();
      for (auto& f : layout_overlaps(*engine.scene(), layout, banner ? &banner_rect : nullptr)) {
        if (std::find(seen.begin(), seen.end(), f) != seen.end()) continue;
        seen.push_back(f);
        found.push_back(when.empty() ? f : f + " (" + when + ")");
      }
    };
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) engine.frame(1.0 / 60.0);
    };
    // The scripts' start() places some elements (the stage cards' pages).
    frames(2);
    look("");
    Scene& scene = *engine.scene();
    // Presses a button of the scene and lets `n` frames run; false when there
    // is no such button or the press took the game to another scene.
    auto press = [&](const char* button, int n) {
      if (!click(scene, button)) return false;
      frames(n);
      return engine.scene() == &scene;
    };
    // A stage: its intro with SKIP showing, then play after the hand-over,
    // paused, and in the settings the pause panel opens.
    if (button_named(scene, kSkip) && press(kOk, 2)) {
      look("during the intro");
      if (press(kSkip, 3)) {
        look("after the hand-over");
        if (press(kPause, 2)) {
          look("paused");
          if (press(kSettings, 1)) {
            look("paused, in the settings");
            press(kSettingsBack, 1);
          }
          press(kResume, 2);
        }
      }
    }
    if (engine.scene() != &scene) {
      out << "FAIL  " << index << " " << name << ": a press left the scene\n";
      ++problems;
      continue;
    }
    // Each panel the scene can open, shown in turn over what shows now.
    for (SceneObject* panel : closed_panels(scene)) {
      auto changed = open_panel(*panel, layout);
      look("with " + panel->path() + " open");
      for (auto it = changed.rbegin(); it != changed.rend(); ++it)
        it->first->set_active(it->second);
    }
    out << (found.empty() ? "ok    " : "FAIL  ") << index << " " << name << "\n";
    for (const auto& f : found) out << "  " << f << "\n";
    problems += static_cast<int>(found.size());
  }
  out << scenes.size() << " scene(s) laid out at " << width << "x" << height << ", " << problems
      << " overlap(s)\n";
  return problems == 0 ? 0 : 1;
}

}  // namespace ph::app

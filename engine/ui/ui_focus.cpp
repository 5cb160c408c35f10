#include "engine/ui/ui_focus.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"

namespace ph {
namespace {

Vec2 centre(const ScreenRect& r) {
  return {r.x + r.w / 2, r.y + r.h / 2};
}

template <class T>
bool holds(const std::vector<T>& v, const T& x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

// Overlap of two spans, as the beam a move looks along.
bool overlap(float a0, float a1, float b0, float b1) {
  return a0 < b1 && b0 < a1;
}

}  // namespace

std::vector<UiElement> focus_targets(const Scene& scene, const UiLayout& layout) {
  std::vector<UiElement> all = layout.reachable_buttons(scene);
  if (all.empty()) return all;
  // Back to front: the last one's canvas is the front-most with a button.
  const Canvas* front = all.back().canvas;
  std::erase_if(all, [front](const UiElement& e) { return e.canvas != front; });
  std::stable_sort(all.begin(), all.end(), [](const UiElement& a, const UiElement& b) {
    return centre(a.rect).y < centre(b.rect).y;
  });
  // Rows: a button whose centre lies within half the height of a row's first
  // one belongs to that row.
  for (std::size_t start = 0; start < all.size();) {
    float top = centre(all[start].rect).y;
    float reach = all[start].rect.h / 2;
    std::size_t end = start + 1;
    while (end < all.size() && centre(all[end].rect).y - top < reach) ++end;
    std::stable_sort(
        all.begin() + static_cast<std::ptrdiff_t>(start),
        all.begin() + static_cast<std::ptrdiff_t>(end),
        [](const UiElement& a, const UiElement& b) { return centre(a.rect).x < centre(b.rect).x; });
    start = end;
  }
  return all;
}

std::optional<std::size_t> focus_step(std::span<const UiElement> targets, std::size_t from,
                                      FocusMove move) {
  const std::size_t n = targets.size();
  if (from >= n || n < 2) return std::nullopt;
  if (move == FocusMove::next) return (from + 1) % n;
  if (move == FocusMove::previous) return (from + n - 1) % n;
  Vec2 dir{};
  switch (move) {
    case FocusMove::up:
      dir = {0, -1};
      break;
    case FocusMove::down:
      dir = {0, 1};
      break;
    case FocusMove::left:
      dir = {-1, 0};
      break;
    default:
      dir = {1, 0};
      break;
  }
  const ScreenRect& a = targets[from].rect;
  Vec2 c = centre(a);
  bool across = dir.x != 0;  // the beam spans y for a move across, x for one up or down
  std::optional<std::size_t> best;
  std::tuple<int, float, float> best_score{};
  for (std::size_t i = 0; i < n; ++i) {
    if (i == from) continue;
    const ScreenRect& b = targets[i].rect;
    Vec2 d = centre(b) - c;
    float major = d.x * dir.x + d.y * dir.y;
    if (major < 1) continue;  // not that way
    float minor = std::fabs(across ? d.y : d.x);
    bool in_line =
        across ? overlap(a.y, a.y + a.h, b.y, b.y + b.h) : overlap(a.x, a.x + a.w, b.x, b.x + b.w);
    // One in line wins by its distance; else the way counts far more than
    // the drift sideways.
    auto score = in_line ? std::tuple<int, float, float>{0, major, minor}
                         : std::tuple<int, float, float>{1, 13 * major * major + minor * minor, 0};
    if (!best || score < best_score) {
      best = i;
      best_score = score;
    }
  }
  return best;
}

std::size_t first_focus(std::span<const UiElement> targets, std::span<const std::size_t> among) {
  float largest = 0;
  for (std::size_t i : among) largest = std::max(largest, targets[i].rect.w * targets[i].rect.h);
  // `among` may come in any order; reading order is the targets' own.
  std::optional<std::size_t> first;
  for (std::size_t i : among)
    if (targets[i].rect.w * targets[i].rect.h >= 0.9f * largest && (!first || i < *first))
      first = i;
  return first.value_or(0);
}

void UiFocus::forget() {
  targets_.clear();
  focused_.reset();
  history_.clear();
  last_targets_.clear();
  last_holders_.clear();
  was_parent_ = nullptr;
}

void UiFocus::refresh(const Scene* scene, std::uint64_t scene_generation, const UiLayout& layout) {
  if (!scene || scene_generation != generation_) {
    forget();
    generation_ = scene ? scene_generation : ~std::uint64_t{0};
    if (!scene) return;
  }
  const SceneObject* was = focused_ ? targets_[*focused_].object : nullptr;
  std::optional<Vec2> was_at;
  if (focused_) was_at = centre(targets_[*focused_].rect);
  targets_ = focus_targets(*scene, layout);
  focused_.reset();

  // Targets in a panel that was not showing at the last refresh.
  std::vector<std::size_t> opened;
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    const SceneObject* t = targets_[i].object;
    if (holds(last_targets_, t)) continue;
    for (const SceneObject* p = t->parent(); p; p = p->parent()) {
      if (!holds(last_holders_, p)) {
        opened.push_back(i);
        break;
      }
      if (p->get<Canvas>()) break;
    }
  }
  last_targets_.clear();
  last_holders_.clear();
  for (const UiElement& e : targets_) {
    last_targets_.push_back(e.object);
    for (const SceneObject* p = e.object->parent(); p; p = p->parent()) {
      if (!holds(last_holders_, p)) last_holders_.push_back(p);
      if (p->get<Canvas>()) break;
    }
  }
  auto index_of = [this](const SceneObject* o) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < targets_.size(); ++i)
      if (targets_[i].object == o) return i;
    return std::nullopt;
  };

  std::optional<std::size_t> still = was ? index_of(was) : std::nullopt;
  if (still && opened.empty()) {
    focused_ = still;
  } else if (!targets_.empty()) {
    // A closed panel gives the focus back to what opened it.
    if (!still) {
      for (std::size_t h = history_.size(); h-- > 0;) {
        if (auto i = index_of(history_[h])) {
          focused_ = i;
          history_.resize(h);
          break;
        }
      }
    }
    if (!focused_ && !opened.empty()) {
      if (was) history_.push_back(was);
      // Of what came, a popup's buttons sit deepest: the menu behind it may
      // have come back at the same time.
      auto depth = [this](std::size_t i) {
        int d = 0;
        for (const SceneObject* p = targets_[i].object->parent(); p && !p->get<Canvas>();
             p = p->parent())
          ++d;
        return d;
      };
      int deepest = 0;
      for (std::size_t i : opened) deepest = std::max(deepest, depth(i));
      std::erase_if(opened, [&](std::size_t i) { return depth(i) < deepest; });
      focused_ = first_focus(targets_, opened);
    }
    // The focused button went but its panel shows: the nearest one takes over.
    bool panel_shows = was_parent_ && holds(last_holders_, was_parent_);
    if (!focused_ && was_at && panel_shows) {
      float best = 0;
      for (std::size_t i = 0; i < targets_.size(); ++i) {
        Vec2 d = centre(targets_[i].rect) - *was_at;
        float dist = d.x * d.x + d.y * d.y;
        if (!focused_ || dist < best) {
          focused_ = i;
          best = dist;
        }
      }
    }
    if (!focused_) {
      std::vector<std::size_t> all(targets_.size());
      for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
      focused_ = first_focus(targets_, all);
    }
  }

  remember_focused();
}

void UiFocus::remember_focused() {
  const SceneObject* o = focused_ ? targets_[*focused_].object : nullptr;
  was_parent_ = o ? o->parent() : nullptr;
  const auto* image = o ? o->get<Image>() : nullptr;
  sprite_ = image && image->enabled() ? image->sprite : std::string();
}

bool UiFocus::move(FocusMove m) {
  if (!focused_) return false;
  auto to = focus_step(targets_, *focused_, m);
  if (!to) return false;
  focused_ = to;
  remember_focused();
  return true;
}

bool UiFocus::focus(const SceneObject& o) {
  for (std::size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].object == &o) {
      focused_ = i;
      remember_focused();
      return true;
    }
  return false;
}

const SceneObject* UiFocus::focused() const {
  return focused_ ? targets_[*focused_].object : nullptr;
}

std::optional<FocusRing> UiFocus::ring() const {
  if (!focused_) return std::nullopt;
  return FocusRing{targets_[*focused_].rect, sprite_};
}

}  // namespace ph

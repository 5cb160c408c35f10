#pragma once
// The button a keyboard or a game controller would press in a menu: which
// buttons it may reach, how the arrows and Tab move between them, and which
// one it starts on when a panel opens. Only the front-most canvas holding a
// reachable button takes part, so a panel's buttons are not mixed with the
// HUD's behind it. Plain state: the input feeds it, the renderer draws the
// highlight round ring().
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/ui/ui_layout.hpp"

namespace ph {

class Scene;
class SceneObject;

enum class FocusMove { up, down, left, right, next, previous };

// What the highlight goes round: the button's rectangle and the sprite its
// image shows (empty: none), so a round icon can be ringed round.
struct FocusRing {
  ScreenRect rect;
  std::string sprite;
};

// The buttons the focus may go to, in reading order (rows top to bottom,
// each row left to right).
std::vector<UiElement> focus_targets(const Scene& scene, const UiLayout& layout);

// The target a move from `from` goes to: the nearest one that way on screen,
// preferring one in line with `from`; next and previous step through reading
// order and wrap round. Nothing if no target lies that way.
std::optional<std::size_t> focus_step(std::span<const UiElement> targets, std::size_t from,
                                      FocusMove move);

// The one a panel starts on: the largest (the main action), the first in
// reading order among those about as large. `among` indexes `targets`.
std::size_t first_focus(std::span<const UiElement> targets, std::span<const std::size_t> among);

class UiFocus {
 public:
  // Brings the focus up to date with what shows; call before each use. A
  // focused button that went away hands the focus back to the one focused
  // before it, if that shows again (a closed panel's opener), else to the
  // first of what shows; a panel that opened takes it to its own first one.
  void refresh(const Scene* scene, std::uint64_t scene_generation, const UiLayout& layout);

  // False if there is nothing that way (or nothing to focus).
  bool move(FocusMove m);
  // Focuses this object's button if it is a target.
  bool focus(const SceneObject& o);

  // The highlight shows once the keys or a controller act, and hides when
  // the mouse moves, until they act again.
  bool shown() const { return shown_; }
  void set_shown(bool on) { shown_ = on; }

  // Valid until the scene changes: refresh first.
  const SceneObject* focused() const;
  // As the last refresh or move left it; safe at any time.
  std::optional<FocusRing> ring() const;
  std::span<const UiElement> targets() const { return targets_; }

 private:
  void forget();
  void remember_focused();

  std::vector<UiElement> targets_;
  std::optional<std::size_t> focused_;
  std::uint64_t generation_ = ~std::uint64_t{0};
  // Compared, never followed: objects of the last refresh.
  std::vector<const SceneObject*> history_;  // focused before, oldest first
  std::vector<const SceneObject*> last_targets_;
  std::vector<const SceneObject*> last_holders_;  // their parents, up to the canvas
  const SceneObject* was_parent_ = nullptr;       // the focused one's
  std::string sprite_;                            // its image's sprite
  bool shown_ = false;
};

}  // namespace ph

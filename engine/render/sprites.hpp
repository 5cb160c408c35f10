#pragma once
// The HUD's named sprites, drawn procedurally into the UI atlas at start: a
// simple recognisable shape for each (buttons as round badges with a dark
// symbol, panels and bars as rounded boxes whose corners keep their size).
// The engine draws a few of its own (see engine_sprite_designs()); the game
// hands in the table of the rest. Unknown names have no sprite and draw as
// plain rectangles.
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

#include "engine/render/atlas.hpp"

namespace ph::render {

struct Sprite {
  AtlasRect cell;
  // Panels and bars: drawn in nine slices so their corners keep their shape
  // at any size; `border` is the corner's share of the cell's side.
  bool sliced = false;
  float border = 0;
};

// How a sprite looks: two signed distances over the sprite's -1..1 square
// (y up, negative inside), one for its shape and one for the darker detail
// drawn on it.
struct SpriteDesign {
  std::string_view name;
  float (*shape)(Vec2 p);
  float (*detail)(Vec2 p);
  bool sliced = false;
  float border = 0;
};

// The sprites the engine's own drawing uses: "notice" (the plate behind the
// aimed-at label), "dot" and "arrow" (mini-map marks), "close" (the adverts'
// close button), "focus" and "focus round" (the ring round the button the
// keys have in focus, and round a round one).
std::span<const SpriteDesign> engine_sprite_designs();

class SpriteSheet {
 public:
  // The cell of each sprite, in texels, spread included. A sprite's -1..1
  // square sits inside the spread; panels and bars reach its edge.
  static constexpr int kCell = 72;
  static constexpr float kInner = kCell - 2.0f * Atlas::kSpread;

  // Draws the engine's sprites and then `designs` into `atlas`; a name given
  // twice keeps its first design. What no longer fits is left out.
  SpriteSheet(Atlas& atlas, std::span<const SpriteDesign> designs);

  // Null for a name without a sprite.
  const Sprite* find(std::string_view name) const;
  const std::vector<std::string_view>& names() const { return names_; }

 private:
  std::vector<std::string_view> names_;
  std::vector<Sprite> sprites_;  // in names_ order
};

}  // namespace ph::render

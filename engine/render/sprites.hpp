#pragma once
// The HUD's named sprites, drawn procedurally into the UI atlas at start: a
// simple recognisable shape for each (buttons as round badges with a dark
// symbol, panels and bars as rounded boxes whose corners keep their size).
// Unknown names have no sprite and draw as plain rectangles.
#include <string_view>
#include <vector>

#include "engine/render/atlas.hpp"

namespace ph::render {

struct Sprite {
  AtlasRect cell;
  // Panels and bars: drawn in nine slices so their corners keep their shape
  // at any size; `border` is the corner's share of the cell's side.
  bool sliced = false;
  float border = 0;
};

class SpriteSheet {
 public:
  // The cell of each sprite, in texels, spread included. A sprite's -1..1
  // square sits inside the spread; panels and bars reach its edge.
  static constexpr int kCell = 72;
  static constexpr float kInner = kCell - 2.0f * Atlas::kSpread;
  // Share of a panel's side that the mini-map's frame takes.
  static constexpr float kMapFrame = 0.1f * (kInner / 2) / kCell;

  // Draws every sprite into `atlas`.
  explicit SpriteSheet(Atlas& atlas);

  // Null for a name without a sprite.
  const Sprite* find(std::string_view name) const;
  static const std::vector<std::string_view>& names();

 private:
  std::vector<Sprite> sprites_;  // in names() order
};

}  // namespace ph::render

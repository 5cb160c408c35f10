#pragma once
// The 2D layer's vertices for one frame: textured quads from the UI atlas,
// in window pixels (y down), cut into draws only where the clip changes.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/atlas.hpp"
#include "engine/ui/ui_layout.hpp"

namespace ph::render {

struct UiVertex {
  float x, y, u, v;
  // Half the width of the edge's smoothing, in distance-field units: about
  // a window pixel at the size the quad is drawn.
  float soft;
  std::uint8_t color[4];
};
static_assert(sizeof(UiVertex) == 24);

struct UiDraw {
  std::uint32_t first, count;  // vertices
  std::optional<ScreenRect> clip;
};

class UiBatch {
 public:
  explicit UiBatch(const Atlas& atlas) : atlas_(&atlas) {}

  void clear();
  // Later quads are cut to `clip` (window pixels), or not cut.
  void set_clip(std::optional<ScreenRect> clip);

  // A quad with corners in order top left, top right, bottom right, bottom
  // left, showing texture coordinates u0,v0 to u1,v1 of the atlas, drawn at
  // `px_per_texel` window pixels to an atlas texel.
  void quad(const Vec2 (&corners)[4], float u0, float v0, float u1, float v1, Color tint,
            float px_per_texel);
  void rect(const ScreenRect& r, const AtlasRect& cell, Color tint);
  // A plain rectangle, and a plain four-cornered shape.
  void fill(const ScreenRect& r, Color tint);
  void fill(const Vec2 (&corners)[4], Color tint);
  // A rectangle turned by `degrees` (clockwise on screen) about its centre.
  void turned(Vec2 centre, Vec2 size, float degrees, const AtlasRect& cell, Color tint);
  // Nine slices: corners `border_px` wide, keeping their shape.
  void sliced(const ScreenRect& r, const AtlasRect& cell, float border_share, float border_px,
              Color tint);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<UiDraw>& draws() const { return draws_; }

 private:
  float u(float texel_x) const { return texel_x / static_cast<float>(atlas_->width()); }
  float v(float texel_y) const { return texel_y / static_cast<float>(atlas_->height()); }

  const Atlas* atlas_;
  std::vector<UiVertex> vertices_;
  std::vector<UiDraw> draws_;
  std::optional<ScreenRect> clip_;
};

}  // namespace ph::render

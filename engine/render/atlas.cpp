#include "engine/render/atlas.hpp"

namespace ph::render {

Atlas::Atlas(int width, int height)
    : width_(width),
      height_(height),
      texels_(static_cast<std::size_t>(width) * height * kChannels, 0) {
  // Inside in R, no detail in G; sampled only at its middle, so its edges
  // never blend with a neighbour.
  if (auto r = allocate(4, 4)) {
    solid_ = *r;
    for (int y = r->y; y < r->y + r->h; ++y)
      for (int x = r->x; x < r->x + r->w; ++x) texel(x, y)[0] = 255;
  }
}

std::optional<AtlasRect> Atlas::allocate(int w, int h) {
  if (w <= 0 || h <= 0 || w + 2 > width_) return std::nullopt;
  if (shelf_x_ + w + 1 > width_) {
    shelf_y_ += shelf_h_ + 1;
    shelf_x_ = 1;
    shelf_h_ = 0;
  }
  if (shelf_y_ + h + 1 > height_) return std::nullopt;
  AtlasRect r{shelf_x_, shelf_y_, w, h};
  shelf_x_ += w + 1;
  if (h > shelf_h_) shelf_h_ = h;
  dirty = true;
  return r;
}

}  // namespace ph::render

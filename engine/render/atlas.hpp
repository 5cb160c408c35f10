#pragma once
// One texture for everything the UI draws: sprites and glyphs share it, so
// the whole HUD goes out in one draw call. Two bytes a texel: a distance
// field of the shape (R) and of its darker details (G), 0.5 on the edge.
#include <cstdint>
#include <optional>
#include <vector>

namespace ph::render {

struct AtlasRect {
  int x = 0, y = 0, w = 0, h = 0;
};

class Atlas {
 public:
  static constexpr int kChannels = 2;
  // Distance-field texels from an edge to full in or out.
  static constexpr int kSpread = 6;

  Atlas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& texels() const { return texels_; }

  // Room for a w x h block (shelf packing, a texel apart); none when full.
  std::optional<AtlasRect> allocate(int w, int h);
  std::uint8_t* texel(int x, int y) {
    return &texels_[(static_cast<std::size_t>(y) * width_ + x) * kChannels];
  }

  // Set when texels change, cleared by whoever uploads them.
  bool dirty = true;

  // A block that is inside everything: plain rectangles sample it.
  const AtlasRect& solid() const { return solid_; }

 private:
  int width_, height_;
  std::vector<std::uint8_t> texels_;
  int shelf_x_ = 1, shelf_y_ = 1, shelf_h_ = 0;
  AtlasRect solid_;
};

// A distance in texels (negative inside) as stored in the atlas.
inline std::uint8_t encode_distance(float texels) {
  float v = 0.5f - texels / (2.0f * Atlas::kSpread);
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  // v is clamped to [0, 1] just above, so adding a half rounds to nearest.
  return static_cast<std::uint8_t>(v * 255.0f + 0.5f);  // NOLINT(bugprone-incorrect-roundings)
}

}  // namespace ph::render

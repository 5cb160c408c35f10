/*
 * Checks how a drawn batch becomes a coarse cover of whole tiles, and the hash that tells whether
 * its content has changed.
 */
#include "engine/render/hud_cover.hpp"

#include <gtest/gtest.h>

#include "engine/render/atlas.hpp"

namespace ph::render {
namespace {

TEST(HudCover, SquaresCoverWhatIsDrawnAndTheHashSeesChanges) {
  Atlas atlas(64, 64);
  UiBatch batch(atlas);
  batch.clear();
  std::uint64_t empty = HudCover::hash(batch);
  batch.fill({40, 40, 20, 20}, Color{1, 1, 1, 1});
  batch.fill({500, 300, 50, 50}, Color{1, 1, 1, 0});  // wholly see-through
  std::uint64_t one = HudCover::hash(batch);
  EXPECT_NE(one, empty);

  std::vector<float> out;
  HudCover::squares(batch, 640, 480, out);
  // 40..60 touches the tiles from below 40 to past 60 each way: a run a row.
  constexpr int t = HudCover::kTile;
  // Rounds outwards to whole tiles: with a tile of 16, say, 40 goes down to 32 and 60 up to 64.
  constexpr int lo = 40 / t * t, hi = (60 + t - 1) / t * t;
  // Each row is two triangles of three x, y points, 12 floats; the see-through fill must add none.
  ASSERT_EQ(out.size(), static_cast<std::size_t>((hi - lo) / t) * 12);
  EXPECT_FLOAT_EQ(out[0], static_cast<float>(lo) / 640);
  EXPECT_FLOAT_EQ(out[1], static_cast<float>(lo) / 480);
  EXPECT_FLOAT_EQ(out[2], static_cast<float>(hi) / 640);

  batch.clear();
  batch.fill({40, 40, 20, 20}, Color{1, 1, 1, 1});
  batch.fill({500, 300, 50, 50}, Color{1, 1, 1, 0});
  // Equal content drawn again must hash the same.
  EXPECT_EQ(HudCover::hash(batch), one);
  batch.clear();
  batch.fill({41, 40, 20, 20}, Color{1, 1, 1, 1});
  EXPECT_NE(HudCover::hash(batch), one);
}

}  // namespace
}  // namespace ph::render

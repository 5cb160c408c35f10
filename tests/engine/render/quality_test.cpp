/*
 * Checks how a driver's renderer string picks a quality, how qualities map to words and back, and
 * what size the scene is drawn at for a given quality, scale and window.
 */
#include <gtest/gtest.h>

#include "engine/render/renderer.hpp"

namespace ph::render {
namespace {

TEST(Quality, SoftwareRenderersStartLowAndTheWordsRoundTrip) {
  EXPECT_EQ(default_quality("OpenGL ES 3.2 Mesa 22.3.6 (llvmpipe (LLVM 15.0.6, 256 bits))"),
            Quality::low);
  EXPECT_EQ(default_quality("OpenGL ES 3.2 NVIDIA 535.1"), Quality::high);
  for (Quality q : {Quality::low, Quality::high}) EXPECT_EQ(quality_named(quality_name(q)), q);
  EXPECT_FALSE(quality_named("medium"));
}

TEST(Quality, LowDrawsTheSceneSmallerAndHighAtTheWindowsSize) {
  struct Case {
    Quality q;
    float scale;
    int w, h;
    PixelSize want;
  } cases[] = {
      {Quality::low, 0.5f, 1280, 720, {640, 360}},
      {Quality::low, 0.5f, 1281, 721, {641, 361}},  // rounded, not cut
      {Quality::low, 0.5f, 1, 1, {1, 1}},           // never nothing
      {Quality::low, 0.0f, 300, 200, {1, 1}},
      {Quality::low, 1.0f, 1280, 720, {1280, 720}},
      {Quality::low, 2.0f, 1280, 720, {1280, 720}},  // never larger than the window
      {Quality::high, 0.5f, 1280, 720, {1280, 720}},
      {Quality::low, 0.5f, 0, 720, {0, 720}},  // no window: nothing to scale
  };
  for (const Case& c : cases) {
    // At low quality 1281 x 721 halves to 640.5 x 360.5 and rounds up to 641 x 361. A scale of 0
    // still gives one pixel each way, but a window without width gets its own size back, and high
    // ignores the scale.
    PixelSize got = scene_size(c.q, c.scale, c.w, c.h);
    EXPECT_EQ(got, c.want) << quality_name(c.q) << " " << c.scale << " " << c.w << "x" << c.h
                           << " gave " << got.width << "x" << got.height;
  }
}

}  // namespace
}  // namespace ph::render

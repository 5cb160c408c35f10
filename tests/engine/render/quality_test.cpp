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

}  // namespace
}  // namespace ph::render

/*
 * Checks the summary of frame times, taken in seconds and reported in milliseconds.
 */
#include "engine/render/frame_stats.hpp"

#include <gtest/gtest.h>

namespace ph::render {
namespace {

TEST(FrameStats, MedianAndNinetyFifthPercentileByNearestRank) {
  std::vector<double> times;
  for (int i = 100; i >= 1; --i) times.push_back(i / 1000.0);  // 1..100 ms, unsorted
  FrameStats s = frame_stats(times);
  EXPECT_EQ(s.frames, 100u);
  // Nearest rank picks the 50th sorted time, not 50.5 between the middle two.
  EXPECT_DOUBLE_EQ(s.median_ms, 50);
  EXPECT_DOUBLE_EQ(s.p95_ms, 95);

  FrameStats one = frame_stats({0.004});
  EXPECT_DOUBLE_EQ(one.median_ms, 4);
  EXPECT_DOUBLE_EQ(one.p95_ms, 4);
  EXPECT_EQ(frame_stats({}).frames, 0u);
}

}  // namespace
}  // namespace ph::render

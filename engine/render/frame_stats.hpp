#pragma once
// Frame times summed up for reports: the median and the 95th percentile
// (nearest rank), in milliseconds.
#include <cstddef>
#include <vector>

namespace ph::render {

struct FrameStats {
  std::size_t frames = 0;
  double median_ms = 0;
  double p95_ms = 0;
};

FrameStats frame_stats(std::vector<double> seconds);

}  // namespace ph::render

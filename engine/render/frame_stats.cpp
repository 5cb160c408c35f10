/*
 * Sorts its own copy of the frame times and reads both percentiles from it by rank.
 */
#include "engine/render/frame_stats.hpp"

#include <algorithm>
#include <cmath>

namespace ph::render {

FrameStats frame_stats(std::vector<double> seconds) {
  FrameStats s;
  s.frames = seconds.size();
  if (seconds.empty()) return s;
  std::sort(seconds.begin(), seconds.end());
  auto rank = [&](double p) {
    // With 10 frames, 0.95 gives rank 10, the slowest frame.
    auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(seconds.size())));
    return seconds[std::clamp<std::size_t>(k, 1, seconds.size()) - 1] * 1000.0;
  };
  s.median_ms = rank(0.5);
  s.p95_ms = rank(0.95);
  return s;
}

}  // namespace ph::render

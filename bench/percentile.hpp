#pragma once
// Nearest-rank percentiles of per-repetition times, for benchmarks that
// report the slow frames as well as the typical one.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace ph::bench {

inline double percentile(std::vector<double> v, double fraction) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(v.size())));
  return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

inline double p99(const std::vector<double>& v) {
  return percentile(v, 0.99);
}

}  // namespace ph::bench

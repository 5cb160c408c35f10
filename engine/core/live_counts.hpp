#pragma once
// How many scenes, scene objects, components and routines exist right now.
// Each scene's go with it, so a long run can check that they all return to
// nothing after each scene (the soak does).
#include <atomic>
#include <cstdint>

namespace ph {

struct LiveCounts {
  std::int64_t scenes = 0;
  std::int64_t objects = 0;
  std::int64_t components = 0;
  std::int64_t routines = 0;
};

namespace live {
// Counted by the constructors and destructors of each kind.
inline std::atomic<std::int64_t> scenes{0}, objects{0}, components{0}, routines{0};
}  // namespace live

inline LiveCounts live_counts() {
  return {live::scenes.load(std::memory_order_relaxed),
          live::objects.load(std::memory_order_relaxed),
          live::components.load(std::memory_order_relaxed),
          live::routines.load(std::memory_order_relaxed)};
}

}  // namespace ph

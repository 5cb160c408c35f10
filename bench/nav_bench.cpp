// Navigation mesh build time for a house-sized scene (two floors of ten
// rooms each, furniture, a ramp between the floors), and one path across it
// from a ground-floor corner room to the far upstairs corner. One build or
// one query per repetition, so the median and p99 are per call.
#include <benchmark/benchmark.h>

#include "bench/percentile.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/nav_mesh.hpp"

namespace {

using ph::NavGeometry;
using ph::Quat;
using ph::Vec3;

constexpr float kWidth = 32, kDepth = 18;  // x, z
constexpr float kStorey = 3.3f, kSlab = 0.2f, kWallHeight = 3.1f, kWall = 0.2f;
constexpr int kRoomsX = 5, kRoomsZ = 2;
constexpr float kDoor = 1.0f;
// The ramp climbs along +Z in the first room column, under a hole in the
// upper floor.
constexpr float kRampX0 = 1.2f, kRampX1 = 3.2f, kRampZ0 = 0.8f, kRampZ1 = 7.0f;

void block(NavGeometry& g, Vec3 lo, Vec3 hi) {
  g.add_box((lo + hi) * 0.5f, (hi - lo) * 0.5f, Quat::identity());
}

// A wall along X (at z) or along Z (at x) from a to b, with a door in the
// middle when asked.
void wall_x(NavGeometry& g, float y, float z, float a, float b, bool door) {
  const float mid = (a + b) / 2;
  if (!door) return block(g, {a, y, z - kWall / 2}, {b, y + kWallHeight, z + kWall / 2});
  block(g, {a, y, z - kWall / 2}, {mid - kDoor / 2, y + kWallHeight, z + kWall / 2});
  block(g, {mid + kDoor / 2, y, z - kWall / 2}, {b, y + kWallHeight, z + kWall / 2});
}
void wall_z(NavGeometry& g, float y, float x, float a, float b, bool door) {
  const float mid = (a + b) / 2;
  if (!door) return block(g, {x - kWall / 2, y, a}, {x + kWall / 2, y + kWallHeight, b});
  block(g, {x - kWall / 2, y, a}, {x + kWall / 2, y + kWallHeight, mid - kDoor / 2});
  block(g, {x - kWall / 2, y, mid + kDoor / 2}, {x + kWall / 2, y + kWallHeight, b});
}

NavGeometry house() {
  NavGeometry g;
  const float room_w = kWidth / kRoomsX, room_d = kDepth / kRoomsZ;
  // Ground slab, then the upper floor around the stairwell hole.
  block(g, {0, -kSlab, 0}, {kWidth, 0, kDepth});
  const float up = kStorey;
  block(g, {kRampX1, up - kSlab, 0}, {kWidth, up, kDepth});
  block(g, {0, up - kSlab, 0}, {kRampX1, up, kRampZ0});
  block(g, {0, up - kSlab, kRampZ1}, {kRampX1, up, kDepth});
  block(g, {0, up - kSlab, kRampZ0}, {kRampX0, up, kRampZ1});
  block(g, {0, 2 * kStorey - kSlab, 0}, {kWidth, 2 * kStorey, kDepth});  // roof

  for (float y : {0.0f, up}) {
    wall_x(g, y, 0, 0, kWidth, false);
    wall_x(g, y, kDepth, 0, kWidth, false);
    wall_z(g, y, 0, 0, kDepth, false);
    wall_z(g, y, kWidth, 0, kDepth, false);
    // Inner walls, each room opening onto its neighbours.
    for (int i = 1; i < kRoomsX; ++i)
      for (int j = 0; j < kRoomsZ; ++j)
        wall_z(g, y, i * room_w, j * room_d, (j + 1) * room_d, true);
    for (int i = 0; i < kRoomsX; ++i) wall_x(g, y, room_d, i * room_w, (i + 1) * room_w, true);
    // Furniture: a table and a bed in each room, a wardrobe against a wall.
    for (int i = 0; i < kRoomsX; ++i)
      for (int j = 0; j < kRoomsZ; ++j) {
        if (i == 0 && j == 0) continue;  // the ramp's room
        const float x = i * room_w, z = j * room_d;
        block(g, {x + 2.0f, y, z + 3.5f}, {x + 3.4f, y + 0.75f, z + 4.5f});
        block(g, {x + 4.2f, y, z + 1.0f}, {x + 5.6f, y + 0.5f, z + 3.0f});
        block(g, {x + 0.3f, y, z + 6.5f}, {x + 0.9f, y + 2.0f, z + 8.0f});
      }
  }
  const float run = kRampZ1 - kRampZ0, thickness = 0.2f;
  const float slope = std::atan2(kStorey, run) / ph::kDegToRad;
  const Quat tilt = Quat::axis_angle({1, 0, 0}, -slope);
  const Vec3 top_middle{(kRampX0 + kRampX1) / 2, kStorey / 2, (kRampZ0 + kRampZ1) / 2};
  g.add_box(top_middle - tilt.up() * (thickness / 2),
            {(kRampX1 - kRampX0) / 2, thickness / 2, std::hypot(run, kStorey) / 2}, tilt);
  return g;
}

const Vec3 kGroundCorner{kWidth - 2, 0, 6};
const Vec3 kUpstairsFarCorner{kWidth - 2, kStorey, kDepth - 2};

using ph::bench::p99;

void BM_BuildHouse(benchmark::State& state) {
  const NavGeometry geometry = house();
  std::string error;
  for (auto _ : state) {
    auto mesh = ph::NavMesh::build(geometry, ph::NavBuildSettings{}, error);
    if (!mesh) return state.SkipWithError(error.c_str());
    state.counters["polygons"] = mesh->polygon_count();
  }
  // Three indices make a triangle.
  state.counters["triangles"] =
      static_cast<double>(geometry.triangles.size() / 3);  // NOLINT(bugprone-integer-division)
}

void BM_FindPathAcrossHouse(benchmark::State& state) {
  static const auto mesh = [] {
    std::string error;
    return ph::NavMesh::build(house(), ph::NavBuildSettings{}, error);
  }();
  if (!mesh) return state.SkipWithError("house did not build");
  std::vector<Vec3> corners;
  for (auto _ : state) {
    if (!mesh->find_path(kGroundCorner, kUpstairsFarCorner, corners))
      return state.SkipWithError("no path across the house");
    benchmark::DoNotOptimize(corners.data());
  }
  state.counters["corners"] = static_cast<double>(corners.size());
}

}  // namespace

BENCHMARK(BM_BuildHouse)
    ->Iterations(1)
    ->Repetitions(50)
    ->ComputeStatistics("p99", p99)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPathAcrossHouse)
    ->Iterations(1)
    ->Repetitions(2000)
    ->ComputeStatistics("p99", p99)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMicrosecond);

#pragma once
// A navigation mesh (Recast) with path queries (Detour), built from the
// triangles of a scene's static geometry.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace ph {

struct NavBuildSettings {
  float cell_size = 0.15f;  // fine enough that 1 m doors stay open
  float cell_height = 0.05f;
  float agent_height = 1.7f;
  float agent_radius = 0.3f;
  float agent_max_climb = 0.35f;
  float agent_max_slope = 40;  // degrees
};

struct NavGeometry {
  std::vector<Vec3> vertices;
  std::vector<int> triangles;  // three indices each, counter-clockwise seen from above
  void add_box(Vec3 center, Vec3 half_extents, Quat rotation);
  bool empty() const { return triangles.empty(); }
};

class NavMesh {
 public:
  ~NavMesh();
  // Null with `error` set when the geometry cannot make a mesh.
  static std::unique_ptr<NavMesh> build(const NavGeometry& geometry,
                                        const NavBuildSettings& settings, std::string& error);
  // The same in square tiles of `tile_cells` cells a side. Tiles built
  // before in this run from the same triangles are reused, so a mesh built
  // again after a local change (a door opened, a prop moved) costs only the
  // tiles round the change. Its data() is empty: it is not for baking.
  static std::unique_ptr<NavMesh> build_tiled(const NavGeometry& geometry,
                                              const NavBuildSettings& settings, int tile_cells,
                                              std::string& error);
  // Tiles build_tiled has built (not reused) in this run, for tests and logs.
  static std::size_t tiles_built();
  // A mesh from the Detour data of one built before (data()). The data is
  // checked before Detour sees it: null with `error` set when it does not
  // hold together.
  static std::unique_ptr<NavMesh> from_data(std::span<const std::uint8_t> data, std::string& error);
  // The mesh's Detour data as it was built, to keep and load again.
  const std::vector<std::uint8_t>& data() const;

  // The walkable point nearest to `p` within `extents` (half sizes of the box searched).
  std::optional<Vec3> nearest_point(Vec3 p, Vec3 extents = {2, 4, 2}) const;
  // Corner points of a path from `from` to `to` (both snapped to the mesh),
  // first point at the start. False when no path joins them; a partial path
  // that ends short of `to` is also false.
  bool find_path(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;
  // Length of the path, or nothing.
  std::optional<float> path_length(Vec3 from, Vec3 to) const;
  int polygon_count() const;

  struct Impl;

 private:
  NavMesh();
  std::unique_ptr<Impl> impl_;
};

}  // namespace ph

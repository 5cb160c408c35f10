#include "engine/nav/nav_mesh.hpp"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/core/log.hpp"

namespace ph {

namespace {

constexpr int kMaxQueryNodes = 4096;
constexpr int kMaxPathPolys = 2048;
// One tile holds the whole scene; past this many cells a side the height
// field alone would take hundreds of megabytes, which means a stray collider.
constexpr float kMaxGridSide = 4096;
// Detour turns coordinates into ints to find tiles; keep queries well inside.
constexpr float kMaxCoordinate = 1e7f;
constexpr unsigned short kWalkableFlag = 1;
const Vec3 kSnapExtents{2, 4, 2};

struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
template <class T>
using Owned = std::unique_ptr<T, RecastFree>;

// Keeps Recast's last error so a failed build can say why.
class BuildContext : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }
  std::string why(const char* step) const {
    return last_error_.empty() ? std::string(step) : cat(step, " (", last_error_, ")");
  }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && msg != nullptr && len > 0) last_error_.assign(msg, len);
  }

 private:
  std::string last_error_;
};

bool finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool usable_query_point(Vec3 p) {
  return finite(p) && std::fabs(p.x) < kMaxCoordinate && std::fabs(p.y) < kMaxCoordinate &&
         std::fabs(p.z) < kMaxCoordinate;
}

// Recast works in whole cells; the ratios are checked before they become ints.
std::string check_settings(const NavBuildSettings& s) {
  if (!(s.cell_size > 0) || !(s.cell_height > 0))
    return "cell size and cell height must be above zero";
  if (!(s.agent_height > 0)) return "agent height must be above zero";
  if (!(s.agent_radius >= 0) || !(s.agent_max_climb >= 0))
    return "agent radius and climb must not be negative";
  if (!(s.agent_max_slope >= 0 && s.agent_max_slope < 90))
    return "agent slope must be from 0 up to (not including) 90 degrees";
  constexpr float kMaxCells = 1000;
  if (!(s.agent_height / s.cell_height < kMaxCells) ||
      !(s.agent_max_climb / s.cell_height < kMaxCells) ||
      !(s.agent_radius / s.cell_size < kMaxCells))
    return "agent is too big for the cell size";
  return {};
}

std::string check_geometry(const NavGeometry& g) {
  if (g.triangles.empty()) return "no triangles to build from";
  if (g.triangles.size() % 3 != 0) return "triangle index count is not a multiple of three";
  constexpr auto kIntMax = static_cast<std::size_t>(std::numeric_limits<int>::max());
  if (g.vertices.size() > kIntMax / 3 || g.triangles.size() > kIntMax)
    return "too many vertices or triangles";
  const int vertex_count = static_cast<int>(g.vertices.size());
  for (int i : g.triangles)
    if (i < 0 || i >= vertex_count)
      return cat("triangle index ", i, " is out of range (", vertex_count, " vertices)");
  for (Vec3 v : g.vertices)
    if (!finite(v)) return "a vertex is not a finite number";
  return {};
}

}  // namespace

void NavGeometry::add_box(Vec3 center, Vec3 half_extents, Quat rotation) {
  const int base = static_cast<int>(vertices.size());
  // Corner i has +x when bit 0 is set, +y for bit 1, +z for bit 2.
  std::array<Vec3, 8> corner;
  for (int i = 0; i < 8; ++i) {
    Vec3 sign{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
    corner[i] = center + rotation.rotate(scale(half_extents, sign));
    vertices.push_back(corner[i]);
  }
  // Each face as a loop of corners; the winding is settled below.
  constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    // Recast takes cross(b - a, c - a) as the face normal and walks on faces
    // whose normal points up, so every normal must point out of the box.
    // Checking against the face's own centre also copes with mirrored boxes.
    Vec3 face_center = (corner[f[0]] + corner[f[1]] + corner[f[2]] + corner[f[3]]) * 0.25f;
    Vec3 normal = cross(corner[f[1]] - corner[f[0]], corner[f[2]] - corner[f[0]]);
    bool flip = dot(normal, face_center - center) < 0;
    int a = base + f[0], b = base + f[1], c = base + f[2], d = base + f[3];
    if (flip) std::swap(b, d);
    triangles.insert(triangles.end(), {a, b, c, a, c, d});
  }
}

struct NavMesh::Impl {
  // The tile as built, before Detour wrote its links into its own copy.
  std::vector<std::uint8_t> data;
  Owned<dtNavMesh> mesh;
  Owned<dtNavMeshQuery> query;  // after `mesh`, so it goes first
  dtQueryFilter filter;
  int polygons = 0;
  // Reused between queries; the Detour query is single-threaded anyway.
  mutable std::vector<dtPolyRef> path;
  mutable std::vector<float> straight;

  dtPolyRef nearest(Vec3 p, Vec3 extents, float out[3]) const {
    if (!usable_query_point(p) || !usable_query_point(extents) || extents.x < 0 || extents.y < 0 ||
        extents.z < 0)
      return 0;
    const float center[3] = {p.x, p.y, p.z};
    const float half[3] = {extents.x, extents.y, extents.z};
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(center, half, &filter, &ref, out))) return 0;
    return ref;
  }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry,
                                        const NavBuildSettings& settings, std::string& error) {
  error.clear();
  auto fail = [&](std::string message) -> std::unique_ptr<NavMesh> {
    error = "navigation mesh: " + std::move(message);
    return nullptr;
  };
  if (std::string bad = check_settings(settings); !bad.empty()) return fail(bad);
  if (std::string bad = check_geometry(geometry); !bad.empty()) return fail(bad);

  // Recast wants flat float arrays.
  const int vertex_count = static_cast<int>(geometry.vertices.size());
  const int triangle_count = static_cast<int>(geometry.triangles.size() / 3);
  std::vector<float> verts;
  verts.reserve(geometry.vertices.size() * 3);
  for (Vec3 v : geometry.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});

  const float cs = settings.cell_size;
  const float ch = settings.cell_height;
  const int walkable_height = static_cast<int>(std::ceil(settings.agent_height / ch));
  const int walkable_climb = static_cast<int>(std::floor(settings.agent_max_climb / ch));
  const int walkable_radius = static_cast<int>(std::ceil(settings.agent_radius / cs));
  if (walkable_height < 3) return fail("agent height must be at least three cell heights");
  // Same proportions as Recast's own defaults, in cells.
  const int max_edge_len = static_cast<int>(12.0f / cs);
  const float max_simplification_error = 1.3f;
  const int min_region_area = 8 * 8;
  const int merge_region_area = 20 * 20;
  const float detail_sample_dist = 6 * cs;
  const float detail_sample_max_error = ch;

  float bmin[3], bmax[3];
  rcCalcBounds(verts.data(), vertex_count, bmin, bmax);
  const float width_cells = (bmax[0] - bmin[0]) / cs;
  const float depth_cells = (bmax[2] - bmin[2]) / cs;
  if (!(width_cells < kMaxGridSide && depth_cells < kMaxGridSide))
    return fail(cat("geometry spans ", bmax[0] - bmin[0], " x ", bmax[2] - bmin[2],
                    " m, more than one tile of ", kMaxGridSide, " cells a side"));
  int w = 0, h = 0;
  rcCalcGridSize(bmin, bmax, cs, &w, &h);
  if (w < 1 || h < 1) return fail("no walkable surface (the geometry has no floor area)");

  BuildContext ctx;
  Owned<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, w, h, bmin, bmax, cs, ch))
    return fail(ctx.why("could not allocate the height field"));
  std::vector<unsigned char> areas(static_cast<std::size_t>(triangle_count), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, settings.agent_max_slope, verts.data(), vertex_count,
                          geometry.triangles.data(), triangle_count, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), vertex_count, geometry.triangles.data(),
                            areas.data(), triangle_count, *solid, walkable_climb))
    return fail(ctx.why("could not rasterize the triangles"));
  rcFilterLowHangingWalkableObstacles(&ctx, walkable_climb, *solid);
  rcFilterLedgeSpans(&ctx, walkable_height, walkable_climb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, walkable_height, *solid);

  Owned<rcCompactHeightfield> compact(rcAllocCompactHeightfield());
  if (!compact ||
      !rcBuildCompactHeightfield(&ctx, walkable_height, walkable_climb, *solid, *compact))
    return fail(ctx.why("could not build the compact height field"));
  solid.reset();
  if (walkable_radius > 0 && !rcErodeWalkableArea(&ctx, walkable_radius, *compact))
    return fail(ctx.why("could not shrink the walkable area by the agent radius"));
  // Watershed regions: the slowest partition but the cleanest polygons, and a
  // house-sized tile is small enough for it.
  if (!rcBuildDistanceField(&ctx, *compact))
    return fail(ctx.why("could not build the distance field"));
  if (!rcBuildRegions(&ctx, *compact, 0, min_region_area, merge_region_area))
    return fail(ctx.why("could not build regions"));

  Owned<rcContourSet> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, *compact, max_simplification_error, max_edge_len, *contours))
    return fail(ctx.why("could not build contours"));
  Owned<rcPolyMesh> poly(rcAllocPolyMesh());
  if (!poly || !rcBuildPolyMesh(&ctx, *contours, DT_VERTS_PER_POLYGON, *poly))
    return fail(ctx.why("could not build polygons"));
  if (poly->npolys == 0)
    return fail("no walkable surface (no floor wide and high enough for the agent)");
  Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *compact, detail_sample_dist,
                                        detail_sample_max_error, *detail))
    return fail(ctx.why("could not build the detail mesh"));
  // The default query filter skips polygons without flags.
  for (int i = 0; i < poly->npolys; ++i)
    if (poly->areas[i] == RC_WALKABLE_AREA) poly->flags[i] = kWalkableFlag;

  dtNavMeshCreateParams params{};
  params.verts = poly->verts;
  params.vertCount = poly->nverts;
  params.polys = poly->polys;
  params.polyAreas = poly->areas;
  params.polyFlags = poly->flags;
  params.polyCount = poly->npolys;
  params.nvp = poly->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = settings.agent_height;
  params.walkableRadius = settings.agent_radius;
  params.walkableClimb = settings.agent_max_climb;
  rcVcopy(params.bmin, poly->bmin);
  rcVcopy(params.bmax, poly->bmax);
  params.cs = cs;
  params.ch = ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int data_size = 0;
  if (!dtCreateNavMeshData(&params, &data, &data_size))
    return fail(cat("could not pack the Detour mesh (", poly->nverts, " vertices, ", poly->npolys,
                    " polygons; at most 65535 vertices fit)"));

  std::vector<std::uint8_t> kept(data, data + data_size);
  dtFree(data);
  auto nav = from_data(kept, error);
  if (!nav) return nullptr;
  nav->impl_->polygons = poly->npolys;
  return nav;
}

namespace {

// Whether Detour's tile data holds together: the header's counts add up to
// the size, and every index points inside its array. Detour itself trusts
// its data, so this comes first.
std::string check_tile(std::span<const std::uint8_t> data) {
  if (data.size() < sizeof(dtMeshHeader)) return "shorter than a tile header";
  dtMeshHeader h;
  std::memcpy(&h, data.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC) return "not Detour tile data";
  if (h.version != DT_NAVMESH_VERSION)
    return cat("Detour tile version ", h.version, ", this build reads ", DT_NAVMESH_VERSION);
  constexpr int kMaxCount = 1 << 20;
  for (int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                h.detailTriCount, h.bvNodeCount, h.offMeshConCount})
    if (n < 0 || n > kMaxCount) return cat("a count in the tile header is out of range (", n, ")");
  if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) return "off-mesh links are not used";
  if (h.detailMeshCount != h.polyCount) return "detail mesh count differs from polygon count";
  const std::size_t size =
      static_cast<std::size_t>(dtAlign4(sizeof(dtMeshHeader))) +
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(float)) * 3 * h.vertCount)) +
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(dtPoly)) * h.polyCount)) +
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount)) +
      static_cast<std::size_t>(
          dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount)) +
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(float)) * 3 * h.detailVertCount)) +
      static_cast<std::size_t>(dtAlign4(4 * h.detailTriCount)) +
      static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(dtBVNode)) * h.bvNodeCount));
  if (size != data.size())
    return cat("tile header counts make ", size, " bytes, the data has ", data.size());
  const std::uint8_t* p = data.data() + dtAlign4(sizeof(dtMeshHeader));
  std::vector<float> verts(static_cast<std::size_t>(h.vertCount) * 3);
  std::memcpy(verts.data(), p, verts.size() * sizeof(float));
  for (float v : verts)
    if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return "a vertex is out of range";
  p += dtAlign4(static_cast<int>(sizeof(float)) * 3 * h.vertCount);
  std::vector<dtPoly> polys(static_cast<std::size_t>(h.polyCount));
  std::memcpy(polys.data(), p, polys.size() * sizeof(dtPoly));
  p += dtAlign4(static_cast<int>(sizeof(dtPoly)) * h.polyCount);
  p += dtAlign4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount);
  long long links_needed = 0;
  for (const dtPoly& poly : polys) {
    if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)
      return "a polygon has a bad corner count";
    if (poly.getType() != DT_POLYTYPE_GROUND) return "a polygon is not on the ground";
    for (int i = 0; i < poly.vertCount; ++i) {
      if (poly.verts[i] >= h.vertCount) return "a polygon corner is out of range";
      const unsigned short nei = poly.neis[i];
      // Inside the tile: neighbour index + 1; an outer edge: a flag only.
      if (nei != 0 && !(nei & DT_EXT_LINK) && nei > h.polyCount)
        return "a polygon neighbour is out of range";
      ++links_needed;
    }
  }
  if (links_needed > h.maxLinkCount) return "the tile has too few links for its polygons";
  std::vector<dtPolyDetail> details(static_cast<std::size_t>(h.detailMeshCount));
  std::memcpy(details.data(), p, details.size() * sizeof(dtPolyDetail));
  p += dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount);
  p += dtAlign4(static_cast<int>(sizeof(float)) * 3 * h.detailVertCount);
  const std::uint8_t* tris = p;
  for (std::size_t i = 0; i < details.size(); ++i) {
    const dtPolyDetail& d = details[i];
    if (static_cast<long long>(d.vertBase) + d.vertCount > h.detailVertCount ||
        static_cast<long long>(d.triBase) + d.triCount > h.detailTriCount)
      return "a detail mesh is out of range";
    const int corners = polys[i].vertCount + d.vertCount;
    for (unsigned t = d.triBase; t < d.triBase + d.triCount; ++t)
      for (int k = 0; k < 3; ++k)
        if (tris[static_cast<std::size_t>(t) * 4 + static_cast<std::size_t>(k)] >= corners)
          return "a detail triangle corner is out of range";
  }
  p += dtAlign4(4 * h.detailTriCount);
  std::vector<dtBVNode> nodes(static_cast<std::size_t>(h.bvNodeCount));
  std::memcpy(nodes.data(), p, nodes.size() * sizeof(dtBVNode));
  for (const dtBVNode& n : nodes)
    // A leaf names its polygon; an inner node, how many nodes to skip.
    if ((n.i >= 0 && n.i >= h.polyCount) || (n.i < 0 && -n.i > h.bvNodeCount))
      return "a bounding volume node is out of range";
  return {};
}

}  // namespace

std::unique_ptr<NavMesh> NavMesh::from_data(std::span<const std::uint8_t> data,
                                            std::string& error) {
  error.clear();
  if (std::string bad = check_tile(data); !bad.empty()) {
    error = "navigation data: " + bad;
    return nullptr;
  }
  std::unique_ptr<NavMesh> nav(new NavMesh());
  Impl& impl = *nav->impl_;
  impl.data.assign(data.begin(), data.end());
  // Detour writes links into the tile, so it gets a copy of its own, which
  // it frees (DT_TILE_FREE_DATA) once the tile is in.
  const int size = static_cast<int>(data.size());
  auto* tile = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
  if (!tile) {
    error = "navigation data: out of memory";
    return nullptr;
  }
  std::memcpy(tile, data.data(), data.size());
  impl.mesh.reset(dtAllocNavMesh());
  if (!impl.mesh || dtStatusFailed(impl.mesh->init(tile, size, DT_TILE_FREE_DATA))) {
    dtFree(tile);
    error = "navigation data: Detour could not set up the mesh";
    return nullptr;
  }
  impl.query.reset(dtAllocNavMeshQuery());
  if (!impl.query || dtStatusFailed(impl.query->init(impl.mesh.get(), kMaxQueryNodes))) {
    error = "navigation data: could not set up the Detour query";
    return nullptr;
  }
  dtMeshHeader h;
  std::memcpy(&h, data.data(), sizeof h);
  impl.polygons = h.polyCount;
  impl.path.resize(kMaxPathPolys);
  return nav;
}

const std::vector<std::uint8_t>& NavMesh::data() const {
  return impl_->data;
}

std::optional<Vec3> NavMesh::nearest_point(Vec3 p, Vec3 extents) const {
  float out[3];
  if (impl_->nearest(p, extents, out) == 0) return std::nullopt;
  return Vec3{out[0], out[1], out[2]};
}

bool NavMesh::find_path(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
  corners.clear();
  const Impl& impl = *impl_;
  float start[3], end[3];
  const dtPolyRef start_ref = impl.nearest(from, kSnapExtents, start);
  const dtPolyRef end_ref = impl.nearest(to, kSnapExtents, end);
  if (start_ref == 0 || end_ref == 0) return false;

  int poly_count = 0;
  dtStatus status = impl.query->findPath(start_ref, end_ref, start, end, &impl.filter,
                                         impl.path.data(), &poly_count, kMaxPathPolys);
  // A partial path leads to the polygon nearest the goal, which is not the goal.
  if (dtStatusFailed(status) || dtStatusDetail(status, DT_PARTIAL_RESULT) || poly_count == 0 ||
      impl.path[static_cast<std::size_t>(poly_count - 1)] != end_ref)
    return false;

  // At most one corner per portal crossed, plus both ends.
  const int max_corners = poly_count + 2;
  impl.straight.resize(static_cast<std::size_t>(max_corners) * 3);
  int corner_count = 0;
  status =
      impl.query->findStraightPath(start, end, impl.path.data(), poly_count, impl.straight.data(),
                                   nullptr, nullptr, &corner_count, max_corners, 0);
  if (dtStatusFailed(status) || dtStatusDetail(status, DT_BUFFER_TOO_SMALL) || corner_count < 1)
    return false;
  corners.reserve(static_cast<std::size_t>(corner_count));
  for (int i = 0; i < corner_count; ++i) {
    const float* v = &impl.straight[static_cast<std::size_t>(i) * 3];
    corners.push_back({v[0], v[1], v[2]});
  }
  return true;
}

std::optional<float> NavMesh::path_length(Vec3 from, Vec3 to) const {
  std::vector<Vec3> corners;
  if (!find_path(from, to, corners)) return std::nullopt;
  float total = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) total += distance(corners[i - 1], corners[i]);
  return total;
}

int NavMesh::polygon_count() const {
  return impl_->polygons;
}

}  // namespace ph

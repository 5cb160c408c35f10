/*
 * Turns triangles into a Detour navigation mesh and answers nearest-point and path queries on it.
 * NavMesh::build checks its input, runs build_tile once over the whole scene and passes the bytes
 * to from_data, which vets them with check_tile before Detour may read them. NavMesh::build_tiled
 * runs the same build_tile for separate squares of a grid, takes unchanged squares from a cache
 * shared by the whole process, and adds the tiles to the mesh itself. These factories return null
 * and fill `error` on failure. Queries on one mesh share its Detour query and scratch buffers, so
 * they must not overlap between threads.
 */
#include "engine/nav/nav_mesh.hpp"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/nav/nav_hash.hpp"

namespace ph {

namespace {

// Size of the search's node pool. A search that runs out of nodes before the goal gives a partial
// path, which find_path reports as no path.
constexpr int kMaxQueryNodes = 4096;
constexpr int kMaxPathPolys = 2048;
// One tile holds the whole scene; past this many cells a side the height
// field alone would take hundreds of megabytes, which means a stray collider.
constexpr float kMaxGridSide = 4096;
// Detour turns coordinates into ints to find tiles; keep queries well inside.
constexpr float kMaxCoordinate = 1e7f;
// Set on walkable polygons so that the default filter, which wants at least one flag, lets them
// through.
constexpr unsigned short kWalkableFlag = 1;
// Half sizes of the box in which find_path looks for a polygon: 2 to each side and 4 up and down,
// so an end point further off the mesh than that has no path.
const Vec3 kSnapExtents{2, 4, 2};

// Recast and Detour allocate with their own functions, so a plain delete would not match. The
// overloads pick the right release call by pointer type.
struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
// Lets the many early returns in build_tile release whatever stages exist so far.
template <class T>
using Owned = std::unique_ptr<T, RecastFree>;

// Keeps Recast's last error so a failed build can say why.
class BuildContext : public rcContext {
 public:
  // Passing true switches logging on, without which doLog would never be called and why() would
  // have no detail to give.
  BuildContext() : rcContext(true) { enableTimer(false); }
  // Gives the step alone when Recast logged no error, as when an allocation returned null before
  // Recast was called; otherwise the logged error follows in brackets.
  std::string why(const char* step) const {
    return last_error_.empty() ? std::string(step) : cat(step, " (", last_error_, ")");
  }

 protected:
  // Warnings and progress messages are dropped, and a later error replaces an earlier one.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && msg != nullptr && len > 0) last_error_.assign(msg, len);
  }

 private:
  std::string last_error_;
};

bool finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Also used on search extents, which reach the same float to int conversions as the points do.
bool usable_query_point(Vec3 p) {
  return finite(p) && std::fabs(p.x) < kMaxCoordinate && std::fabs(p.y) < kMaxCoordinate &&
         std::fabs(p.z) < kMaxCoordinate;
}

// Recast works in whole cells; the ratios are checked before they become ints.
std::string check_settings(const NavBuildSettings& s) {
  // The tests are written as "not above" rather than "at or below" so that NaN, which fails any
  // comparison, is refused too.
  if (!(s.cell_size > 0) || !(s.cell_height > 0))
    return "cell size and cell height must be above zero";
  if (!(s.agent_height > 0)) return "agent height must be above zero";
  if (!(s.agent_radius >= 0) || !(s.agent_max_climb >= 0))
    return "agent radius and climb must not be negative";
  if (!(s.agent_max_slope >= 0 && s.agent_max_slope < 90))
    return "agent slope must be from 0 up to (not including) 90 degrees";
  constexpr float kMaxCells = 1000;
  // With an agent height of 2 and a cell height of 0.001 the ratio is 2000, which is refused. An
  // infinite agent size fails here as well.
  if (!(s.agent_height / s.cell_height < kMaxCells) ||
      !(s.agent_max_climb / s.cell_height < kMaxCells) ||
      !(s.agent_radius / s.cell_size < kMaxCells))
    return "agent is too big for the cell size";
  return {};
}

// The order matters: the sizes are known to fit an int before they are cast to one. Since at least
// one index must be in range, geometry that passes also has a vertex, which rcCalcBounds reads
// without asking.
std::string check_geometry(const NavGeometry& g) {
  if (g.triangles.empty()) return "no triangles to build from";
  if (g.triangles.size() % 3 != 0) return "triangle index count is not a multiple of three";
  constexpr auto kIntMax = static_cast<std::size_t>(std::numeric_limits<int>::max());
  // Vertices get a third of the range because they are flattened to three floats each.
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

// Appends 8 vertices and 12 triangles and leaves what is already there alone, so boxes can be
// gathered one after another into the same geometry.
void NavGeometry::add_box(Vec3 center, Vec3 half_extents, Quat rotation) {
  // Taken before the corners are pushed, so that it is the index of this box's corner 0.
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
    // For an unrotated box with half extents of 1, face {0, 2, 6, 4} on the -x side gives a normal
    // of (4, 0, 0), while the way out is (-1, 0, 0). The dot product is -4, so the face is
    // flipped.
    Vec3 normal = cross(corner[f[1]] - corner[f[0]], corner[f[2]] - corner[f[0]]);
    bool flip = dot(normal, face_center - center) < 0;
    int a = base + f[0], b = base + f[1], c = base + f[2], d = base + f[3];
    // Swapping the second and fourth corners reverses the loop and keeps the diagonal from a to c:
    // 0, 2, 6, 4 becomes 0, 4, 6, 2, giving triangles 0, 4, 6 and 0, 6, 2.
    if (flip) std::swap(b, d);
    triangles.insert(triangles.end(), {a, b, c, a, c, d});
  }
}

struct NavMesh::Impl {
  // The tile as built, before Detour wrote its links into its own copy.
  std::vector<std::uint8_t> data;
  // Owns the tiles' memory too, because they are added with DT_TILE_FREE_DATA.
  Owned<dtNavMesh> mesh;
  Owned<dtNavMeshQuery> query;  // after `mesh`, so it goes first
  dtQueryFilter filter;
  // Summed from the tile headers when the mesh is made.
  int polygons = 0;
  // Reused between queries; the Detour query is single-threaded anyway.
  mutable std::vector<dtPolyRef> path;
  // Resized by find_path to fit each route, three floats a corner.
  mutable std::vector<float> straight;

  // Finds the polygon nearest to `p` inside a box of half size `extents` and writes the closest
  // point on it to `out`. Zero is Detour's reference for no polygon and stands for refused input,
  // a failed query and an empty box alike; `out` must not be read then.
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

// Leaves mesh and query null. A factory has to fill both before it hands the object out, since the
// queries use them unchecked.
NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
// Defaulted here because destroying impl_ needs the full definition of Impl.
NavMesh::~NavMesh() = default;

namespace {

// Everything one tile's build reads: the whole scene's triangles (Recast
// clips them to the tile) and where the tile's height field lies.
struct TileJob {
  // The pointers in a job are borrowed, so what they point to must outlive the build_tile call.
  const NavBuildSettings* settings;
  const float* verts;
  int vertex_count;
  // Three indices per triangle into the whole scene's `verts`, even when build_tiled lists only
  // the triangles that reach this tile.
  const int* tris;
  // One per triangle, in the order of `tris`.
  const unsigned char* areas;
  int triangle_count;
  float bmin[3], bmax[3];  // of the height field, border included
  // Here height is the cell count along z, not upwards.
  int width, height;       // cells, border included
  int border;              // cells round the tile that only its edges see
  int tile_x, tile_z;
};

// Builds one tile's Detour data into `out`. Empty on success (an empty `out`
// when the tile has nowhere to walk and `empty_ok`), else what went wrong.
std::string build_tile(const TileJob& job, bool empty_ok, std::vector<std::uint8_t>& out) {
  // Cleared first, so a failed or empty build cannot leave an earlier tile's bytes behind.
  out.clear();
  const NavBuildSettings& settings = *job.settings;
  const float cs = settings.cell_size;
  const float ch = settings.cell_height;
  // Each rounding goes to the cautious side: headroom and radius up, climb down. With 0.25 m cells
  // both ways, a height of 1.8 becomes 8 cells (7.2), a climb of 0.4 becomes 1 (1.6) and a radius
  // of 0.3 becomes 2 (1.2).
  const int walkable_height = static_cast<int>(std::ceil(settings.agent_height / ch));
  const int walkable_climb = static_cast<int>(std::floor(settings.agent_max_climb / ch));
  const int walkable_radius = static_cast<int>(std::ceil(settings.agent_radius / cs));
  // Same proportions as Recast's own defaults, in cells.
  const int max_edge_len = static_cast<int>(12.0f / cs);
  const float max_simplification_error = 1.3f;
  // An area in cells. With 0.25 m cells, 64 cells are 4 square metres; a smaller island is dropped
  // unless it touches the tile's border, where it may go on in the next tile.
  const int min_region_area = 8 * 8;
  const int merge_region_area = 20 * 20;
  // This and the error below are world lengths, not cell counts: 0.25 m cells give a height sample
  // every 1.5 m.
  const float detail_sample_dist = 6 * cs;
  const float detail_sample_max_error = ch;

  BuildContext ctx;
  Owned<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, job.width, job.height, job.bmin, job.bmax, cs, ch))
    return ctx.why("could not allocate the height field");
  if (!rcRasterizeTriangles(&ctx, job.verts, job.vertex_count, job.tris, job.areas,
                            job.triangle_count, *solid, walkable_climb))
    return ctx.why("could not rasterize the triangles");
  // This filter makes low obstacles within climbing reach walkable, while the next two only take
  // walkability away. Run after them, it could bring back spans they had ruled out.
  rcFilterLowHangingWalkableObstacles(&ctx, walkable_climb, *solid);
  rcFilterLedgeSpans(&ctx, walkable_height, walkable_climb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, walkable_height, *solid);

  Owned<rcCompactHeightfield> compact(rcAllocCompactHeightfield());
  if (!compact ||
      !rcBuildCompactHeightfield(&ctx, walkable_height, walkable_climb, *solid, *compact))
    return ctx.why("could not build the compact height field");
  // Later stages read only the compact field, so the large one is released before they allocate.
  solid.reset();
  // Must come before the regions are made. Once the area has shrunk, the agent's centre may go
  // right up to a polygon's edge without its body entering a wall.
  if (walkable_radius > 0 && !rcErodeWalkableArea(&ctx, walkable_radius, *compact))
    return ctx.why("could not shrink the walkable area by the agent radius");
  // Watershed regions: the slowest partition but the cleanest polygons, and a
  // house-sized tile is small enough for it.
  if (!rcBuildDistanceField(&ctx, *compact)) return ctx.why("could not build the distance field");
  // Needs the distance field from the step above. Cells within `job.border` of the rim get no
  // walkable region, so the border shapes the tile but yields no polygons.
  if (!rcBuildRegions(&ctx, *compact, job.border, min_region_area, merge_region_area))
    return ctx.why("could not build regions");

  Owned<rcContourSet> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, *compact, max_simplification_error, max_edge_len, *contours))
    return ctx.why("could not build contours");
  // A tile of a larger mesh may have nowhere to walk. The whole-scene build passes false for
  // `empty_ok`, as no surface at all is a failure there.
  if (empty_ok && contours->nconts == 0) return {};
  Owned<rcPolyMesh> poly(rcAllocPolyMesh());
  if (!poly || !rcBuildPolyMesh(&ctx, *contours, DT_VERTS_PER_POLYGON, *poly))
    return ctx.why("could not build polygons");
  if (poly->npolys == 0) {
    if (empty_ok) return {};
    return "no walkable surface (no floor wide and high enough for the agent)";
  }
  // Adds height detail to the flat polygons by sampling the compact field, which therefore has to
  // live until here.
  Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *compact, detail_sample_dist,
                                        detail_sample_max_error, *detail))
    return ctx.why("could not build the detail mesh");
  // The default query filter skips polygons without flags.
  for (int i = 0; i < poly->npolys; ++i)
    if (poly->areas[i] == RC_WALKABLE_AREA) poly->flags[i] = kWalkableFlag;

  // The zeroed fields include the off-mesh link count, which check_tile requires to be zero.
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
  // The agent's sizes go in as world lengths, not as the cell counts used above.
  params.walkableHeight = settings.agent_height;
  params.walkableRadius = settings.agent_radius;
  params.walkableClimb = settings.agent_max_climb;
  // Detour calls the second grid axis y; here it runs along z. For the single tile made by
  // NavMesh::build both are 0.
  params.tileX = job.tile_x;
  params.tileY = job.tile_z;
  // Recast has already taken the border off these bounds, so they are the tile's own box. Those in
  // `job` would make neighbouring tiles overlap.
  rcVcopy(params.bmin, poly->bmin);
  rcVcopy(params.bmax, poly->bmax);
  params.cs = cs;
  params.ch = ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int data_size = 0;
  if (!dtCreateNavMeshData(&params, &data, &data_size))
    return cat("could not pack the Detour mesh (", poly->nverts, " vertices, ", poly->npolys,
               " polygons; at most 65535 vertices fit)");
  // Detour allocated the buffer, so it is copied into the vector and then released with dtFree.
  out.assign(data, data + data_size);
  dtFree(data);
  return {};
}

// Recast wants flat float arrays.
std::vector<float> flat_vertices(const NavGeometry& geometry) {
  std::vector<float> verts;
  verts.reserve(geometry.vertices.size() * 3);
  for (Vec3 v : geometry.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
  return verts;
}

std::string check_input(const NavGeometry& geometry, const NavBuildSettings& settings) {
  if (std::string bad = check_settings(settings); !bad.empty()) return bad;
  if (std::string bad = check_geometry(geometry); !bad.empty()) return bad;
  // Runs after check_settings, so the division is by a positive number and the result fits an int.
  // A height of 0.5 with cells of 0.2 rounds up to 3 and passes; with cells of 0.25 it is 2 and is
  // refused.
  if (static_cast<int>(std::ceil(settings.agent_height / settings.cell_height)) < 3)
    return "agent height must be at least three cell heights";
  return {};
}

// Tiles built in this run, by what went into them, so a tiled mesh built
// again after a local change builds only the tiles that changed.
struct TileCache {
  // Guards both `tiles` and `order`, which must hold the same keys.
  std::mutex lock;
  // Shared ownership keeps a tile's bytes alive for a build that is still using them when another
  // build pushes the entry out. An empty vector is a valid entry: the tile was built and has
  // nowhere to walk.
  std::unordered_map<std::uint64_t, std::shared_ptr<const std::vector<std::uint8_t>>> tiles;
  // The order of insertion; finding a tile again does not renew it.
  std::deque<std::uint64_t> order;  // oldest first
  static constexpr std::size_t kMaxTiles = 4096;
};
TileCache& tile_cache() {
  static TileCache c;
  return c;
}
// Counts tiles that build_tiled had to build, empty ones included. Cache hits and NavMesh::build
// do not count.
std::atomic<std::size_t> g_tiles_built{0};

}  // namespace

std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry,
                                        const NavBuildSettings& settings, std::string& error) {
  error.clear();
  auto fail = [&](std::string message) -> std::unique_ptr<NavMesh> {
    error = "navigation mesh: " + std::move(message);
    return nullptr;
  };
  if (std::string bad = check_input(geometry, settings); !bad.empty()) return fail(bad);
  const std::vector<float> verts = flat_vertices(geometry);
  const int vertex_count = static_cast<int>(geometry.vertices.size());
  const int triangle_count = static_cast<int>(geometry.triangles.size() / 3);
  const float cs = settings.cell_size;

  // Zeroed, so the border is 0 and the tile is at 0, 0.
  TileJob job{};
  rcCalcBounds(verts.data(), vertex_count, job.bmin, job.bmax);
  const float width_cells = (job.bmax[0] - job.bmin[0]) / cs;
  const float depth_cells = (job.bmax[2] - job.bmin[2]) / cs;
  // Tested as floats before rcCalcGridSize makes ints of them. A span of 300 m in cells of 0.05 is
  // 6000 cells and is refused, as is a span that overflowed to infinity.
  if (!(width_cells < kMaxGridSide && depth_cells < kMaxGridSide))
    return fail(cat("geometry spans ", job.bmax[0] - job.bmin[0], " x ", job.bmax[2] - job.bmin[2],
                    " m, more than one tile of ", kMaxGridSide, " cells a side"));
  rcCalcGridSize(job.bmin, job.bmax, cs, &job.width, &job.height);
  // The grid size is rounded to the nearest cell, so geometry 0.1 m wide in cells of 0.25 has a
  // width of 0.
  if (job.width < 1 || job.height < 1)
    return fail("no walkable surface (the geometry has no floor area)");

  BuildContext ctx;
  // Starts as not walkable because the marking below only touches triangles that are flat enough.
  std::vector<unsigned char> areas(static_cast<std::size_t>(triangle_count), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, settings.agent_max_slope, verts.data(), vertex_count,
                          geometry.triangles.data(), triangle_count, areas.data());
  job.settings = &settings;
  job.verts = verts.data();
  job.vertex_count = vertex_count;
  job.tris = geometry.triangles.data();
  job.areas = areas.data();
  job.triangle_count = triangle_count;
  std::vector<std::uint8_t> data;
  if (std::string bad = build_tile(job, false, data); !bad.empty()) return fail(bad);
  // The new bytes go through the same checks as stored ones, and from_data keeps its own copy, so
  // `data` may go away. Errors from this last step start with "navigation data" instead.
  return from_data(data, error);
}

std::unique_ptr<NavMesh> NavMesh::build_tiled(const NavGeometry& geometry,
                                              const NavBuildSettings& settings, int tile_cells,
                                              std::string& error) {
  error.clear();
  auto fail = [&](std::string message) -> std::unique_ptr<NavMesh> {
    error = "navigation mesh: " + std::move(message);
    return nullptr;
  };
  if (std::string bad = check_input(geometry, settings); !bad.empty()) return fail(bad);
  if (tile_cells < 16 || tile_cells > 1024) return fail("tile size must be 16 to 1024 cells");
  const std::vector<float> verts = flat_vertices(geometry);
  const int vertex_count = static_cast<int>(geometry.vertices.size());
  const int triangle_count = static_cast<int>(geometry.triangles.size() / 3);
  const float cs = settings.cell_size;
  float bmin[3], bmax[3];
  rcCalcBounds(verts.data(), vertex_count, bmin, bmax);
  if (!((bmax[0] - bmin[0]) / cs < kMaxGridSide && (bmax[2] - bmin[2]) / cs < kMaxGridSide))
    return fail(cat("geometry spans ", bmax[0] - bmin[0], " x ", bmax[2] - bmin[2],
                    " m, more than ", kMaxGridSide, " cells a side"));
  int grid_w = 0, grid_h = 0;
  rcCalcGridSize(bmin, bmax, cs, &grid_w, &grid_h);
  if (grid_w < 1 || grid_h < 1) return fail("no walkable surface (the geometry has no floor area)");
  // Rounds up so that a partly filled last tile counts: 100 cells in tiles of 32 make 4.
  const int tiles_x = (grid_w + tile_cells - 1) / tile_cells;
  const int tiles_z = (grid_h + tile_cells - 1) / tile_cells;
  // Shrinking and region building go wrong near the rim of a field, so each tile is built with
  // extra cells around it that are cut off later. A radius of 0.5 with cells of 0.25 gives 2 + 3 =
  // 5.
  const int border = static_cast<int>(std::ceil(settings.agent_radius / cs)) + 3;
  const float tile_m = static_cast<float>(tile_cells) * cs;

  BuildContext ctx;
  std::vector<unsigned char> areas(static_cast<std::size_t>(triangle_count), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, settings.agent_max_slope, verts.data(), vertex_count,
                          geometry.triangles.data(), triangle_count, areas.data());

  // Each triangle goes to the tiles its box reaches, borders included.
  const auto tile_count = static_cast<std::size_t>(tiles_x) * static_cast<std::size_t>(tiles_z);
  // Row by row: tile (tx, tz) is at tz * tiles_x + tx. Triangles are added in rising order, which
  // keeps the cache keys below repeatable.
  std::vector<std::vector<int>> tile_tris(tile_count);
  const float pad = static_cast<float>(border) * cs;
  for (int t = 0; t < triangle_count; ++t) {
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int k = 0; k < 3; ++k) {
      const Vec3 v = geometry.vertices[static_cast<std::size_t>(geometry.triangles[t * 3 + k])];
      lo[0] = std::min(lo[0], v.x), hi[0] = std::max(hi[0], v.x);
      lo[1] = std::min(lo[1], v.z), hi[1] = std::max(hi[1], v.z);
    }
    // With tiles of 8 m and a pad of 1.25, a triangle from 7 to 7.5 m past the origin starts in
    // floor(5.75 / 8) = 0 and ends in floor(8.75 / 8) = 1, so both tiles get it. The clamp is for
    // triangles at the scene's edge, whose pad reaches outside the grid.
    auto first = [&](float v, float origin, int count) {
      return std::clamp(static_cast<int>(std::floor((v - pad - origin) / tile_m)), 0, count - 1);
    };
    auto last = [&](float v, float origin, int count) {
      return std::clamp(static_cast<int>(std::floor((v + pad - origin) / tile_m)), 0, count - 1);
    };
    for (int tz = first(lo[1], bmin[2], tiles_z); tz <= last(hi[1], bmin[2], tiles_z); ++tz)
      for (int tx = first(lo[0], bmin[0], tiles_x); tx <= last(hi[0], bmin[0], tiles_x); ++tx)
        tile_tris[static_cast<std::size_t>(tz) * static_cast<std::size_t>(tiles_x) +
                  static_cast<std::size_t>(tx)]
            .push_back(t);
  }

  std::unique_ptr<NavMesh> nav(new NavMesh());
  Impl& impl = *nav->impl_;
  dtNavMeshParams mesh_params{};
  // Detour finds a point's tile from this origin and the tile size, so both must match the boxes
  // given to build_tile.
  rcVcopy(mesh_params.orig, bmin);
  mesh_params.tileWidth = tile_m;
  mesh_params.tileHeight = tile_m;
  // A 32-bit polygon reference is shared between tile number, polygon number and a salt of at
  // least 10 bits, which leaves 22 for the first two. For 15 tiles, log2 rounds up to 4 bits: room
  // for 16 tiles of up to 262144 polygons. At the limit of 12 bits a tile may have 1024.
  const int tile_bits = static_cast<int>(std::ceil(std::log2(std::max<double>(2, tile_count))));
  if (tile_bits > 12) return fail("too many tiles");
  mesh_params.maxTiles = 1 << tile_bits;
  mesh_params.maxPolys = 1 << (22 - tile_bits);
  impl.mesh.reset(dtAllocNavMesh());
  if (!impl.mesh || dtStatusFailed(impl.mesh->init(&mesh_params)))
    return fail("could not set up the Detour mesh");

  TileCache& cache = tile_cache();
  std::vector<int> tris;
  std::vector<unsigned char> tile_areas;
  for (int tz = 0; tz < tiles_z; ++tz)
    for (int tx = 0; tx < tiles_x; ++tx) {
      const std::vector<int>& mine =
          tile_tris[static_cast<std::size_t>(tz) * static_cast<std::size_t>(tiles_x) +
                    static_cast<std::size_t>(tx)];
      if (mine.empty()) continue;
      // The key has to cover whatever build_tile's result depends on; an input left out would let
      // an outdated tile be found.
      NavHash key;
      key.value(settings);
      key.value(tile_cells);
      key.value(tx);
      key.value(tz);
      // The bounds are the whole scene's, so a change that moves them gives new keys to all tiles.
      key.bytes(bmin, sizeof bmin);
      key.bytes(bmax, sizeof bmax);
      tris.clear();
      tile_areas.clear();
      for (int t : mine) {
        for (int k = 0; k < 3; ++k) {
          const int i = geometry.triangles[t * 3 + k];
          tris.push_back(i);
          // Hashes positions rather than indices, so vertices added elsewhere in the scene do not
          // change this tile's key.
          key.bytes(&verts[static_cast<std::size_t>(i) * 3], 3 * sizeof(float));
        }
        tile_areas.push_back(areas[static_cast<std::size_t>(t)]);
        key.value(areas[static_cast<std::size_t>(t)]);
      }
      std::shared_ptr<const std::vector<std::uint8_t>> data;
      {
        // Held for the lookup and again for the insertion, but not while building. Two builds may
        // therefore make the same tile at once; the first to insert wins and the other uses its
        // own copy.
        std::lock_guard guard(cache.lock);
        if (auto it = cache.tiles.find(key.h); it != cache.tiles.end()) data = it->second;
      }
      if (!data) {
        TileJob job{};
        job.settings = &settings;
        job.verts = verts.data();
        job.vertex_count = vertex_count;
        job.tris = tris.data();
        job.areas = tile_areas.data();
        job.triangle_count = static_cast<int>(tile_areas.size());
        // For tile 1 with tiles of 8 m and a pad of 1.25, the field runs from 6.75 to 17.25 m past
        // the origin: 10.5 m, or 42 cells of 0.25, which is the 32 + 2 * 5 set below.
        job.bmin[0] = bmin[0] + static_cast<float>(tx) * tile_m - pad;
        // Tiles share the scene's floor and ceiling, so heights are counted from the same base and
        // neighbouring edges meet.
        job.bmin[1] = bmin[1];
        job.bmin[2] = bmin[2] + static_cast<float>(tz) * tile_m - pad;
        job.bmax[0] = bmin[0] + static_cast<float>(tx + 1) * tile_m + pad;
        job.bmax[1] = bmax[1];
        job.bmax[2] = bmin[2] + static_cast<float>(tz + 1) * tile_m + pad;
        job.width = job.height = tile_cells + 2 * border;
        job.border = border;
        job.tile_x = tx;
        job.tile_z = tz;
        std::vector<std::uint8_t> built;
        // Returns before the insertion, so a failed tile is never cached.
        if (std::string bad = build_tile(job, true, built); !bad.empty())
          return fail(cat("tile ", tx, ",", tz, ": ", bad));
        g_tiles_built.fetch_add(1, std::memory_order_relaxed);
        data = std::make_shared<const std::vector<std::uint8_t>>(std::move(built));
        std::lock_guard guard(cache.lock);
        // The key joins `order` only if it was really inserted; a duplicate there would later
        // evict a tile at the wrong time.
        if (cache.tiles.emplace(key.h, data).second) {
          cache.order.push_back(key.h);
          if (cache.order.size() > TileCache::kMaxTiles) {
            cache.tiles.erase(cache.order.front());
            cache.order.pop_front();
          }
        }
      }
      if (data->empty()) continue;
      const int size = static_cast<int>(data->size());
      // Detour writes links into the tile and frees it, while the cached bytes are shared and must
      // stay as built, so it gets a copy.
      auto* tile =
          static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
      if (!tile) return fail("out of memory");
      std::memcpy(tile, data->data(), data->size());
      // The mesh owns the copy only once addTile has succeeded; after a failure it is still ours
      // to free.
      if (dtStatusFailed(impl.mesh->addTile(tile, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(tile);
        return fail(cat("could not add tile ", tx, ",", tz));
      }
      dtMeshHeader h;
      std::memcpy(&h, data->data(), sizeof h);
      impl.polygons += h.polyCount;
    }
  // Single tiles may be empty, so only here is it known whether the scene has any surface.
  if (impl.polygons == 0)
    return fail("no walkable surface (no floor wide and high enough for the agent)");
  impl.query.reset(dtAllocNavMeshQuery());
  if (!impl.query || dtStatusFailed(impl.query->init(impl.mesh.get(), kMaxQueryNodes)))
    return fail("could not set up the Detour query");
  // find_path tells Detour that kMaxPathPolys entries fit without looking at the vector, so it
  // must have that size before the mesh is handed out.
  impl.path.resize(kMaxPathPolys);
  return nav;
}

namespace {

// Whether Detour's tile data holds together: the header's counts add up to
// the size, and every index points inside its array. Detour itself trusts
// its data, so this comes first.
std::string check_tile(std::span<const std::uint8_t> data) {
  if (data.size() < sizeof(dtMeshHeader)) return "shorter than a tile header";
  // Copied out because the bytes come with no promise of alignment.
  dtMeshHeader h;
  std::memcpy(&h, data.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC) return "not Detour tile data";
  if (h.version != DT_NAVMESH_VERSION)
    return cat("Detour tile version ", h.version, ", this build reads ", DT_NAVMESH_VERSION);
  // Keeps the int products below from overflowing: 1048576 vertices of 12 bytes are about 12.6
  // million bytes.
  constexpr int kMaxCount = 1 << 20;
  for (int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                h.detailTriCount, h.bvNodeCount, h.offMeshConCount})
    if (n < 0 || n > kMaxCount) return cat("a count in the tile header is out of range (", n, ")");
  if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) return "off-mesh links are not used";
  // Detour turns places in the tile into 16-bit box coordinates.
  for (float v : {h.walkableHeight, h.walkableRadius, h.walkableClimb, h.bvQuantFactor})
    if (!std::isfinite(v) || v < 0) return "an agent size or the box factor is not a number";
  for (int axis = 0; axis < 3; ++axis) {
    if (!std::isfinite(h.bmin[axis]) || !std::isfinite(h.bmax[axis]) ||
        std::fabs(h.bmin[axis]) > kMaxCoordinate || std::fabs(h.bmax[axis]) > kMaxCoordinate ||
        h.bmin[axis] > h.bmax[axis])
      return "the tile's box is out of range";
    // Written so that NaN is refused as well. A box 100 m long with a factor of 4 needs 400 steps,
    // far below the limit.
    if (!((h.bmax[axis] - h.bmin[axis]) * h.bvQuantFactor < 65535))
      return "the tile is too big for its box factor";
  }
  // Lets the loop over `details` below use the same index for `polys`.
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
  // Once the sizes match exactly, the pointer steps below stay inside the data. They have to
  // follow the order of the sum above.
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
  // The links are skipped unread, since Detour fills them in when the tile is added.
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
  // One link for each polygon side: two quads and a triangle need 11.
  if (links_needed > h.maxLinkCount) return "the tile has too few links for its polygons";
  std::vector<dtPolyDetail> details(static_cast<std::size_t>(h.detailMeshCount));
  std::memcpy(details.data(), p, details.size() * sizeof(dtPolyDetail));
  p += dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount);
  p += dtAlign4(static_cast<int>(sizeof(float)) * 3 * h.detailVertCount);
  const std::uint8_t* tris = p;
  for (std::size_t i = 0; i < details.size(); ++i) {
    const dtPolyDetail& d = details[i];
    // Widened before adding, so a huge base cannot wrap round to a small sum.
    if (static_cast<long long>(d.vertBase) + d.vertCount > h.detailVertCount ||
        static_cast<long long>(d.triBase) + d.triCount > h.detailTriCount)
      return "a detail mesh is out of range";
    // Detail triangles number the polygon's own corners first and its extra detail vertices after
    // them. A quad with 2 extra vertices allows 0 to 5.
    const int corners = polys[i].vertCount + d.vertCount;
    for (unsigned t = d.triBase; t < d.triBase + d.triCount; ++t)
      for (int k = 0; k < 3; ++k)
        if (tris[static_cast<std::size_t>(t) * 4 + static_cast<std::size_t>(k)] >= corners)
          return "a detail triangle corner is out of range";
  }
  p += dtAlign4(4 * h.detailTriCount);
  std::vector<dtBVNode> nodes(static_cast<std::size_t>(h.bvNodeCount));
  std::memcpy(nodes.data(), p, nodes.size() * sizeof(dtBVNode));
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    // A leaf names its polygon; an inner node, how many nodes to skip.
    const int i = nodes[k].i;
    // An inner node stores its skip as a negative number, so subtracting it moves forward: node 2
    // with -5 leads to 7. Landing exactly on the node count is allowed, as that ends the walk.
    const long long end = static_cast<long long>(k) - static_cast<long long>(i);
    if ((i >= 0 && i >= h.polyCount) || (i < 0 && end > h.bvNodeCount))
      return "a bounding volume node is out of range";
  }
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
  // Freed by hand if init fails, because Detour takes it over only on success.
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

std::size_t NavMesh::tiles_built() {
  return g_tiles_built.load();
}

const std::vector<std::uint8_t>& NavMesh::data() const {
  // Filled by from_data only, so it is empty for a mesh from build_tiled.
  return impl_->data;
}

std::optional<Vec3> NavMesh::nearest_point(Vec3 p, Vec3 extents) const {
  float out[3];
  if (impl_->nearest(p, extents, out) == 0) return std::nullopt;
  return Vec3{out[0], out[1], out[2]};
}

bool NavMesh::find_path(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
  // Cleared before anything can fail, so a false return leaves no corners from an earlier call.
  corners.clear();
  const Impl& impl = *impl_;
  float start[3], end[3];
  // The path runs between these snapped points, so its first and last corners may differ from
  // `from` and `to`.
  const dtPolyRef start_ref = impl.nearest(from, kSnapExtents, start);
  const dtPolyRef end_ref = impl.nearest(to, kSnapExtents, end);
  if (start_ref == 0 || end_ref == 0) return false;

  int poly_count = 0;
  // A route of more than kMaxPathPolys polygons is cut short. Its last polygon is then not the
  // goal's, and the test below turns it into a false return.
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

// An empty result means no path, which is different from 0: when both ends snap to the same point
// there is one corner and nothing to add up. The length is measured between the snapped ends.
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

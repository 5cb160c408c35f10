#include "engine/render/static_meshes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/core/scene_object.hpp"
#include "engine/visual/mesh_renderer.hpp"

namespace ph::render {
namespace {

constexpr float kCell = 2.5f;   // baked light is held this often inside a face, in metres
constexpr float kEdge = 0.45f;  // and again this far from its edges, for the occlusion
constexpr int kMaxCells = 16;   // per face edge, for the large gardens
constexpr float kBuriedProbe = 0.02f;
constexpr float kBevel = 0.025f;  // metres off a rounded piece's edges
// Faces at least this large (square metres) are kept to hide what is behind
// them; smaller ones rarely hide a whole room and would cost more to draw.
constexpr float kHidingArea = 0.25f;

// A corner with its baked light, the mesh's bounds grown to hold it.
void add_vertex(StaticMesh& mesh, Vec3 p, Vec3 n, const std::uint8_t color[4],
                const DrawnRenderer& d, const Received& r) {
  StaticVertex v;
  v.position = p;
  v.normal = n;
  std::copy(color, color + 4, v.color);
  v.surface[0] = d.layer;
  v.surface[1] = d.scale;
  v.surface[2] = r.sun;
  v.surface[3] = r.ao;
  v.light[0] = r.lamp[0];
  v.light[1] = r.lamp[1];
  v.light[2] = r.lamp[2];
  v.light[3] = r.sky;
  mesh.vertices.push_back(v);
  mesh.lo = {std::min(mesh.lo.x, p.x), std::min(mesh.lo.y, p.y), std::min(mesh.lo.z, p.z)};
  mesh.hi = {std::max(mesh.hi.x, p.x), std::max(mesh.hi.y, p.y), std::max(mesh.hi.z, p.z)};
}

bool mergeable(Shape s) {
  return s == Shape::box || s == Shape::rounded || s == Shape::cylinder;
}

// Where along an edge of length `len` the face is cut (shares 0..1): close
// to both ends, where corners darken, and every few metres between.
std::vector<float> cuts(float len) {
  std::vector<float> at = {0};
  float edge = std::min(kEdge, len / 3);
  bool ends = len > 3 * kEdge;
  if (ends) at.push_back(edge / len);
  float from = ends ? edge : 0, inner = len - 2 * from;
  int n = std::clamp(static_cast<int>(std::ceil(inner / kCell)), 1, kMaxCells);
  for (int i = 1; i < n; ++i)
    at.push_back((from + inner * static_cast<float>(i) / static_cast<float>(n)) / len);
  if (ends) at.push_back(1 - edge / len);
  at.push_back(1);
  return at;
}

std::uint8_t byte_of(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// The room a thing belongs to: its ancestor just under the top object, so
// a stage's props join the room they stand in.
const SceneObject* room_of(const SceneObject& o) {
  const SceneObject* at = &o;
  while (at->parent() && at->parent()->parent()) at = at->parent();
  return at;
}

bool same(const Affine& a, const Affine& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.origin == b.origin;
}

bool same(const Color& a, const Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

bool stands_still(const SceneObject& o) {
  for (const SceneObject* at = &o; at; at = at->parent())
    for (const auto& c : at->components()) {
      std::string_view t = c->type_name();
      if (t != "MeshRenderer" && t != "BoxCollider" && t != "SphereCollider" &&
          t != "CapsuleCollider" && t != "AudioSource" && t != "Light")
        return false;
    }
  return true;
}

void StaticMeshes::build(FrameView& view) {
  meshes_.clear();
  occluders_ = Occluders();
  auto& drawn = view.renderers();
  std::map<const SceneObject*, std::size_t> by_room;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    DrawnRenderer& d = drawn[i];
    d.merged = false;
    const MeshRenderer& mr = *d.renderer;
    const Shape shape = shape_from_name(mr.shape);
    if (d.moved || !d.object->active_in_scene() || !mr.live() || mr.color.a < 1 || mr.in_hand ||
        !mergeable(shape) || !stands_still(*d.object))
      continue;
    Affine m = view.model(d);
    if (length(m.x) < 1e-4f || length(m.y) < 1e-4f || length(m.z) < 1e-4f) continue;
    const SceneObject* room = room_of(*d.object);
    auto [it, fresh] = by_room.try_emplace(room, meshes_.size());
    if (fresh) meshes_.emplace_back();
    occluders_.add(m);
    meshes_[it->second].members.push_back({i, m, mr.color, occluders_.size() - 1, shape,
                                           d.object->transform_stamp(), mr.size, mr.offset});
    d.merged = true;
  }
  occluders_.finish();
  std::vector<Lamp> lamps;
  for (const auto& [o, l] : view.lamps()) {
    if (!o->active_in_scene() || !l->live()) continue;
    Vec3 c{l->color.r * l->color.r, l->color.g * l->color.g, l->color.b * l->color.b};
    lamps.push_back({view.world(*o).point(l->offset), c * l->intensity, l->range});
  }
  bake_ = std::make_unique<LightBake>(occluders_, std::move(lamps), sun_);
  for (StaticMesh& m : meshes_) bake_mesh(m, view);
}

bool StaticMesh::group_faces(int g, Vec3 eye) const {
  if (g >= 6) return true;
  float e = eye[g / 2];
  // Faces looking towards -axis show to an eye below their planes, and the
  // other way round; a little slack keeps faces seen edge-on.
  return g % 2 == 0 ? e < groups[g].hi + 0.01f : e > groups[g].lo - 0.01f;
}

void StaticMeshes::bake_mesh(StaticMesh& mesh, FrameView& view) {
  mesh.vertices.clear();
  mesh.indices.clear();
  mesh.faces.clear();
  std::vector<std::uint32_t> by_group[7];
  for (auto& g : mesh.groups) g = {};
  bool group_seen[7] = {};
  ++mesh.version;
  const float big = std::numeric_limits<float>::max();
  mesh.lo = {big, big, big};
  mesh.hi = {-big, -big, -big};
  auto& drawn = view.renderers();
  for (const StaticMesh::Member& mem : mesh.members) {
    const DrawnRenderer& d = drawn[mem.renderer];
    const Affine& m = mem.model;
    std::uint8_t color[4] = {byte_of(mem.color.r), byte_of(mem.color.g), byte_of(mem.color.b), 255};
    if (mem.shape != Shape::box) {
      shaped(mesh, mem, d, color, by_group[6]);
      continue;
    }
    const Vec3 cols[3] = {m.x, m.y, m.z};
    for (int a = 0; a < 3; ++a)
      for (int sign = -1; sign <= 1; sign += 2) {
        const Vec3 eu = cols[(a + 1) % 3], ev = cols[(a + 2) % 3];
        Vec3 n = normalized(cross(eu, ev)) * static_cast<float>(sign);
        if (dot(n, cols[a]) * static_cast<float>(sign) < 0) n = -n;  // mirrored
        Vec3 centre = m.origin + cols[a] * (0.5f * static_cast<float>(sign));
        Vec3 corner = centre - eu * 0.5f - ev * 0.5f;
        // Buried: every probe just off the face lies inside another box.
        bool buried = true;
        const float at[5][2] = {
            {0.5f, 0.5f}, {0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}};
        for (const auto& q : at)
          buried = buried &&
                   occluders_.inside(corner + eu * q[0] + ev * q[1] + n * kBuriedProbe, mem.box);
        if (buried) continue;
        if (length(cross(eu, ev)) >= kHidingArea) mesh.faces.push_back({corner, eu, ev, n});
        const std::vector<float> us = cuts(length(eu)), vs = cuts(length(ev));
        const int nu = static_cast<int>(us.size()) - 1, nv = static_cast<int>(vs.size()) - 1;
        auto first = static_cast<std::uint32_t>(mesh.vertices.size());
        for (int j = 0; j <= nv; ++j)
          for (int i = 0; i <= nu; ++i) {
            Vec3 p = corner + eu * us[static_cast<std::size_t>(i)] +
                     ev * vs[static_cast<std::size_t>(j)];
            // Sample a hair inside the face so edges do not read the neighbour.
            Vec3 inset = p + (centre - p) * 0.02f;
            Received r = bake_->at(inset, n, true);
            add_vertex(mesh, p, n, color, d, r);
          }
        // Which group: the axis the normal lies along, if it does.
        int group = 6;
        for (int k = 0; k < 3; ++k)
          if (std::abs(n[k]) > 0.9999f) group = k * 2 + (n[k] > 0 ? 1 : 0);
        if (group < 6) {
          float plane = centre[group / 2];
          StaticMesh::Group& g = mesh.groups[group];
          g.lo = group_seen[group] ? std::min(g.lo, plane) : plane;
          g.hi = group_seen[group] ? std::max(g.hi, plane) : plane;
          group_seen[group] = true;
        }
        std::vector<std::uint32_t>& out = by_group[group];
        // Outward faces wind so that cross(b - a, c - a) points along n.
        bool flip = dot(cross(eu, ev), n) < 0;
        auto row = static_cast<std::uint32_t>(nu + 1);
        for (int j = 0; j < nv; ++j)
          for (int i = 0; i < nu; ++i) {
            std::uint32_t a00 =
                first + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
            std::uint32_t a10 = a00 + 1, a01 = a00 + row, a11 = a01 + 1;
            if (!flip)
              out.insert(out.end(), {a00, a10, a11, a00, a11, a01});
            else
              out.insert(out.end(), {a00, a11, a10, a00, a01, a11});
          }
      }
  }
  for (int g = 0; g < 7; ++g) {
    mesh.groups[g].first = static_cast<std::uint32_t>(mesh.indices.size());
    mesh.groups[g].count = static_cast<std::uint32_t>(by_group[g].size());
    mesh.indices.insert(mesh.indices.end(), by_group[g].begin(), by_group[g].end());
  }
}

// A rounded box or cylinder: its own mesh laid into the world, light baked
// at each vertex (the pieces are small, so no finer cells are needed).
void StaticMeshes::shaped(StaticMesh& mesh, const StaticMesh::Member& mem, const DrawnRenderer& d,
                          const std::uint8_t color[4], std::vector<std::uint32_t>& out) {
  const Affine& m = mem.model;
  const Vec3 len{length(m.x), length(m.y), length(m.z)};
  MeshData shape;
  if (mem.shape == Shape::rounded) {
    const float bevel = std::min({kBevel, len.x / 4, len.y / 4, len.z / 4});
    shape = rounded_mesh({bevel / len.x, bevel / len.y, bevel / len.z});
  } else {
    // Few sides for small round parts: the picture cannot tell, the frame can.
    shape = cylinder_mesh(len.x + len.z > 1.0f ? 12 : 8);
  }
  Vec3 centre = m.origin;
  auto first = static_cast<std::uint32_t>(mesh.vertices.size());
  for (const MeshData::Vertex& sv : shape.vertices) {
    Vec3 p = m.point(sv.position);
    // Normals through the inverse transpose of a turned, stretched box.
    Vec3 n =
        normalized(m.x * (sv.normal.x / (len.x * len.x)) + m.y * (sv.normal.y / (len.y * len.y)) +
                   m.z * (sv.normal.z / (len.z * len.z)));
    Received r = bake_->at(p + (centre - p) * 0.02f, n, true);
    add_vertex(mesh, p, n, color, d, r);
  }
  // A mirrored model turns the winding inside out.
  const bool flip = dot(cross(m.x, m.y), m.z) < 0;
  for (std::size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
    std::uint32_t a = first + shape.indices[i], b = first + shape.indices[i + 1],
                  c = first + shape.indices[i + 2];
    if (flip) std::swap(b, c);
    out.insert(out.end(), {a, b, c});
  }
}

bool StaticMeshes::check(FrameView& view) {
  auto& drawn = view.renderers();
  bool changed = false;
  for (StaticMesh& mesh : meshes_) {
    bool broken = false;
    for (auto it = mesh.members.begin(); it != mesh.members.end();) {
      DrawnRenderer& d = drawn[it->renderer];
      const MeshRenderer& mr = *d.renderer;
      bool ok = d.object->active_in_scene() && mr.live() && same(mr.color, it->color);
      // The model is worked out again only when something it comes from changed.
      if (ok && (d.object->transform_stamp() != it->stamp || !(mr.size == it->size) ||
                 !(mr.offset == it->offset))) {
        ok = same(view.model(d), it->model);
        it->stamp = d.object->transform_stamp();
        it->size = mr.size;
        it->offset = mr.offset;
      }
      if (ok) {
        ++it;
        continue;
      }
      d.merged = false;
      d.moved = true;
      it = mesh.members.erase(it);
      broken = true;
    }
    if (broken) {
      bake_mesh(mesh, view);
      changed = true;
    }
  }
  return changed;
}

std::size_t StaticMeshes::triangles() const {
  std::size_t n = 0;
  for (const StaticMesh& m : meshes_) n += m.indices.size() / 3;
  return n;
}

}  // namespace ph::render

#include "engine/render/shapes.hpp"

#include <algorithm>
#include <cmath>

namespace ph::render {
namespace {

using Vertex = MeshData::Vertex;

std::uint16_t add(MeshData& m, Vec3 p, Vec3 n) {
  m.vertices.push_back({p, n});
  return static_cast<std::uint16_t>(m.vertices.size() - 1);
}

// Adds a triangle, turned if need be so that it winds outwards (towards the
// normals of its corners); generators then need not track winding.
void triangle(MeshData& m, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  const Vertex& va = m.vertices[a];
  const Vertex& vb = m.vertices[b];
  const Vertex& vc = m.vertices[c];
  Vec3 face = cross(vb.position - va.position, vc.position - va.position);
  if (dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

void quad(MeshData& m, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
  triangle(m, a, b, c);
  triangle(m, a, c, d);
}

// Rings of a surface of revolution about Y: ring r at height y[r] with
// radius rad[r] and normals normal[r] (in the XY plane, rotated about Y).
void revolve(MeshData& m, const std::vector<float>& y, const std::vector<float>& rad,
             const std::vector<Vec2>& normal, int segments) {
  auto first = static_cast<std::uint16_t>(m.vertices.size());
  int per_ring = segments + 1;
  for (std::size_t r = 0; r < y.size(); ++r) {
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      float c = std::cos(a), sn = std::sin(a);
      add(m, {rad[r] * c, y[r], rad[r] * sn},
          normalized(Vec3{normal[r].x * c, normal[r].y, normal[r].x * sn}));
    }
  }
  for (std::size_t r = 0; r + 1 < y.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      auto i0 = static_cast<std::uint16_t>(first + r * per_ring + s);
      auto i1 = static_cast<std::uint16_t>(i0 + 1);
      auto j0 = static_cast<std::uint16_t>(i0 + per_ring);
      auto j1 = static_cast<std::uint16_t>(j0 + 1);
      // Rings of zero radius (poles) give degenerate triangles; skip them.
      if (rad[r] > 0) triangle(m, i0, j0, i1);
      if (rad[r + 1] > 0) triangle(m, i1, j0, j1);
    }
  }
}

void disc(MeshData& m, float y, float normal_y, int segments) {
  std::uint16_t centre = add(m, {0, y, 0}, {0, normal_y, 0});
  auto first = static_cast<std::uint16_t>(m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    add(m, {0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, normal_y, 0});
  }
  for (int s = 0; s < segments; ++s)
    triangle(m, centre, static_cast<std::uint16_t>(first + s),
             static_cast<std::uint16_t>(first + s + 1));
}

}  // namespace

Shape shape_from_name(std::string_view name) {
  if (name == "sphere") return Shape::sphere;
  if (name == "capsule") return Shape::capsule;
  if (name == "cylinder") return Shape::cylinder;
  if (name == "quad") return Shape::quad;
  if (name == "rounded") return Shape::rounded;
  return Shape::box;
}

MeshData box_mesh() {
  MeshData m;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      Vec3 n{};
      n[axis] = side;
      Vec3 u{}, v{};
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      Vec3 c = n * 0.5f;
      quad(m, add(m, c - u - v, n), add(m, c + u - v, n), add(m, c + u + v, n),
           add(m, c - u + v, n));
    }
  }
  return m;
}

MeshData sphere_mesh(int segments, int rings) {
  MeshData m;
  std::vector<float> y, rad;
  std::vector<Vec2> normal;
  for (int r = 0; r <= rings; ++r) {
    float t = kPi * static_cast<float>(r) / static_cast<float>(rings);
    float s = r == 0 || r == rings ? 0.0f : std::sin(t);
    y.push_back(-0.5f * std::cos(t));
    rad.push_back(0.5f * s);
    normal.push_back({s, -std::cos(t)});
  }
  revolve(m, y, rad, normal, segments);
  return m;
}

MeshData cylinder_mesh(int segments) {
  MeshData m;
  revolve(m, {-0.5f, 0.5f}, {0.5f, 0.5f}, {{1, 0}, {1, 0}}, segments);
  disc(m, -0.5f, -1, segments);
  disc(m, 0.5f, 1, segments);
  return m;
}

MeshData capsule_mesh(float cap, int segments, int cap_rings) {
  cap = std::clamp(cap, 0.01f, 0.5f);
  std::vector<float> y, rad;
  std::vector<Vec2> normal;
  // Each end is half an ellipse turned about Y, 0.5 across and `cap` high;
  // its normals are the ellipsoid's, so the instance's scale makes it round.
  auto ring = [&](float t, float centre, float up) {
    y.push_back(centre + up * cap * std::cos(t));
    rad.push_back(t == 0 ? 0.0f : 0.5f * std::sin(t));
    normal.push_back({std::sin(t) / 0.5f, up * std::cos(t) / cap});
  };
  float steps = static_cast<float>(cap_rings);
  for (int r = 0; r <= cap_rings; ++r)
    ring(0.5f * kPi * static_cast<float>(r) / steps, cap - 0.5f, -1);
  for (int r = cap_rings; r >= 0; --r)
    ring(0.5f * kPi * static_cast<float>(r) / steps, 0.5f - cap, 1);
  MeshData m;
  revolve(m, y, rad, normal, segments);
  return m;
}

MeshData rounded_mesh(Vec3 bevel) {
  MeshData m;
  // Each corner of the box has three vertices, one on each face that meets
  // there, with that face's normal: the faces are the quads of those
  // vertices, the bevels the strips and triangles between them.
  auto index = [](int corner, int axis) { return static_cast<std::uint16_t>(corner * 3 + axis); };
  auto sign = [](int corner, int axis) { return (corner >> axis) & 1 ? 1.0f : -1.0f; };
  for (int c = 0; c < 8; ++c)
    for (int a = 0; a < 3; ++a) {
      Vec3 p{}, n{};
      for (int k = 0; k < 3; ++k) p[k] = sign(c, k) * (0.5f - std::clamp(bevel[k], 0.0f, 0.49f));
      p[a] = sign(c, a) * 0.5f;
      n[a] = sign(c, a);
      add(m, p, n);
    }
  for (int a = 0; a < 3; ++a) {
    const int b = (a + 1) % 3, d = (a + 2) % 3;
    for (int s = 0; s < 2; ++s) {
      // The face across axis a on side s, corners in turn round it.
      const int base = s << a;
      quad(m, index(base, a), index(base | 1 << b, a), index(base | 1 << b | 1 << d, a),
           index(base | 1 << d, a));
      // The edge strips along axis a, between the faces across b and d.
      for (int e : {s << b | s << d, s << b | (s ^ 1) << d})
        quad(m, index(e, b), index(e | 1 << a, b), index(e | 1 << a, d), index(e, d));
    }
  }
  for (int c = 0; c < 8; ++c) triangle(m, index(c, 0), index(c, 1), index(c, 2));
  return m;
}

MeshData quad_mesh() {
  MeshData m;
  for (float side : {-1.0f, 1.0f}) {
    Vec3 n{0, 0, side};
    quad(m, add(m, {-0.5f, -0.5f, 0}, n), add(m, {0.5f, -0.5f, 0}, n), add(m, {0.5f, 0.5f, 0}, n),
         add(m, {-0.5f, 0.5f, 0}, n));
  }
  return m;
}

}  // namespace ph::render

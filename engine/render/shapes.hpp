#pragma once
// The unit meshes of MeshRenderer's shapes, centred on the origin and filling
// the box -0.5..0.5 on each axis, so an instance scales one by its size.
//
// Triangles wind so that cross(b - a, c - a) points out of the shape, in the
// engine's own coordinates; the renderer's flip to GL's eye space turns that
// into clockwise front faces.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace ph::render {

enum class Shape : std::uint8_t { box, sphere, capsule, cylinder, quad, rounded };
inline constexpr int kShapeCount = 6;

// Unknown names draw as boxes, so a typo still shows where the thing is.
Shape shape_from_name(std::string_view name);

struct MeshData {
  struct Vertex {
    Vec3 position;
    Vec3 normal;
  };
  std::vector<Vertex> vertices;
  std::vector<std::uint16_t> indices;
};

MeshData box_mesh();
MeshData sphere_mesh(int segments = 16, int rings = 10);
MeshData cylinder_mesh(int segments = 16);
// A capsule upright along Y. `cap` is the height of each rounded end as a
// share of the whole (0.5 makes a sphere); the renderer picks it from the
// instance's proportions so that scaled ends stay round.
MeshData capsule_mesh(float cap, int segments = 16, int cap_rings = 4);
// A box with its edges and corners cut off by `bevel` along each axis (in
// the mesh's own units), shaded round: cushions, mattresses, fridges. The
// unit one bevels an eighth of each side; the static meshes make one per
// piece with the same bevel in metres, so stretched pieces keep even edges.
MeshData rounded_mesh(Vec3 bevel = {0.12f, 0.12f, 0.12f});
// A flat square in the XY plane, with a face on each side so it shows
// whichever way it is turned.
MeshData quad_mesh();

}  // namespace ph::render

#pragma once
// The scene's boxes that stand still (walls, floors, fixed furniture, and
// their rounded boxes and cylinders: cushions, legs, handles),
// merged once per scene into one mesh per room, with their light baked into
// the vertices: sun or shade, sky, ambient occlusion and the rooms' lamps.
// Faces buried in another box (a wall's end inside its neighbour, a lining
// against the facade) are dropped. Each frame the members are checked; one
// that moved, changed colour or went away leaves its mesh for good and is
// drawn as an instance again, and its mesh is made anew without it.
//
// Built without GL; the renderer uploads each mesh when it changes.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/frame_view.hpp"
#include "engine/render/light_bake.hpp"

namespace ph::render {

struct StaticVertex {
  Vec3 position;
  Vec3 normal;
  std::uint8_t color[4];    // sRGB, as the renderer's colour
  std::uint8_t surface[4];  // as Instance::surface
  std::uint8_t light[4];    // as Instance::light
};
static_assert(sizeof(StaticVertex) == 36);

struct StaticMesh {
  std::vector<StaticVertex> vertices;
  std::vector<std::uint32_t> indices;
  Vec3 lo, hi;                // bounds in the world
  std::uint64_t version = 0;  // counts up when the mesh changes
  // The indices run in seven groups: faces looking along -X, +X, -Y, +Y,
  // -Z, +Z, then any other way. A group of square-on faces whose planes all
  // lie on the far side of the eye turns its back to it and is not drawn.
  struct Group {
    std::uint32_t first = 0, count = 0;  // into indices
    float lo = 0, hi = 0;                // the faces' planes along their axis
  };
  Group groups[7];
  // Whether a group can face an eye at `eye`.
  bool group_faces(int g, Vec3 eye) const;
  struct Member {
    std::size_t renderer;  // into FrameView::renderers()
    Affine model;
    Color color;
    std::size_t box;  // into the occluders
    Shape shape = Shape::box;
    // What the model was last found from: while the object's transform
    // stamp and the renderer's size and offset stay, so does the model.
    std::uint64_t stamp = 0;
    Vec3 size, offset;
  };
  std::vector<Member> members;
  // Its large box faces as drawn (none buried), which hide what lies behind
  // them: corner, the two edges from it, and the outward normal.
  struct Face {
    Vec3 corner, u, v, normal;
  };
  std::vector<Face> faces;
};

class StaticMeshes {
 public:
  // Towards the sun, as the renderer lights the scene.
  explicit StaticMeshes(Vec3 sun) : sun_(sun) {}

  // Takes the view's still boxes into meshes, after view.refresh() made new
  // lists. Renderers it takes are marked merged.
  void build(FrameView& view);
  // Checks every member against the scene this frame; false if nothing
  // changed.
  bool check(FrameView& view);

  const std::vector<StaticMesh>& meshes() const { return meshes_; }
  // For the light of moving things: the same boxes and lamps.
  const LightBake* light() const { return bake_.get(); }
  const Occluders& occluders() const { return occluders_; }
  std::size_t triangles() const;

 private:
  void bake_mesh(StaticMesh& mesh, FrameView& view);
  void shaped(StaticMesh& mesh, const StaticMesh::Member& mem, const DrawnRenderer& d,
              const std::uint8_t color[4], std::vector<std::uint32_t>& out);

  Vec3 sun_;
  Occluders occluders_;
  std::unique_ptr<LightBake> bake_;
  std::vector<StaticMesh> meshes_;
};

// Whether an object and its parents carry only parts that never move it
// (renderers, colliders, sounds, lamps).
bool stands_still(const SceneObject& o);

}  // namespace ph::render

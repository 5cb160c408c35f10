#pragma once
// What a frame shows of the scene, gathered without touching GL: the drawing
// camera's matrices, one instance per visible MeshRenderer (grouped by mesh,
// the see-through ones sorted far to near), particle puffs, and the label of
// the object the player aims at. Buffers are kept from frame to frame.
//
// The view keeps a list of the scene's renderers, cameras, lamps and
// particle effects, made again only when objects or components come or go,
// so a frame does not search every object. Renderers merged into the
// static meshes (see static_meshes.hpp) are left out of the instances.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/light_bake.hpp"
#include "engine/render/matrix.hpp"
#include "engine/render/shapes.hpp"

namespace ph {
class Scene;
class SceneObject;
class Camera;
class MeshRenderer;
class ParticleSystem;
class Light;
}  // namespace ph

namespace ph::render {

// A shape, and for capsules how tall their rounded ends are.
using MeshKey = std::uint16_t;
MeshKey mesh_key(Shape shape, int capsule_cap_bucket = 0);
Shape mesh_shape(MeshKey key);
// The capsule end height (a share of the whole) a bucket stands for.
float capsule_cap(MeshKey key);
inline constexpr int kCapBuckets = 20;

class MaterialTable;
class OcclusionBuffer;

// One drawn shape, as the vertex shader reads it.
struct Instance {
  float rows[12];  // the model matrix's top three rows
  std::uint8_t color[4];
  std::uint8_t surface[4];  // material layer, metres per tile (1/16), sun, occlusion
  std::uint8_t light[4];    // lamps' light (linear, in halves), share of sky
};
static_assert(sizeof(Instance) == 60);

// A renderer of the scene, as the view keeps it between frames.
struct DrawnRenderer {
  const SceneObject* object = nullptr;
  const MeshRenderer* renderer = nullptr;
  std::uint8_t layer = 0, scale = 16;
  bool merged = false;  // drawn by the static meshes
  bool moved = false;   // changed after being merged: never merged again
  // Light at the object's middle, worked out again when it moves.
  bool lit = false;
  Vec3 lit_at;
  Received light;
};

struct Batch {
  MeshKey mesh;
  std::uint32_t first, count;  // into instances
};

// The runs of `batches` whose instances show in the view, in the same
// order, each shape spanning bounds(its mesh) of its own; with `occlusion`,
// those it hides are left out too.
struct ShapeBounds {
  Vec3 lo{-0.5f, -0.5f, -0.5f}, hi{0.5f, 0.5f, 0.5f};
};
void batches_in_view(const Mat4& view_projection, const std::vector<Instance>& instances,
                     const std::vector<Batch>& batches,
                     const std::function<ShapeBounds(MeshKey)>& bounds, std::vector<Batch>& out,
                     const OcclusionBuffer* occlusion = nullptr);

class FrameView {
 public:
  // The aimed-at label shows within this reach, as the game's own probe.
  static constexpr float kAimReach = 3.0f;
  static constexpr int kPuffsPerSystem = 10;

  // Gathers `scene` for a view of the given width over height.
  void build(Scene& scene, float aspect);
  // Brings the lists up to date with `scene` and starts a new frame of
  // world transforms; build() calls it. True when the lists were made anew.
  bool refresh(Scene& scene);
  // Counts up each time the lists are made anew.
  std::uint64_t generation() const { return generation_; }

  // Materials for the renderers' names (none: all plain), and the light of
  // moving things (none: full sun, no lamps). Both outlive the view's use.
  void set_materials(const MaterialTable* materials);
  void set_light(const LightBake* light) { light_ = light; }

  std::vector<DrawnRenderer>& renderers() { return drawn_; }
  const std::vector<std::pair<const SceneObject*, const Light*>>& lamps() const { return lamps_; }
  // The instance model of a renderer: its object's world times size and offset.
  Affine model(const DrawnRenderer& d);

  bool has_camera() const { return camera_ != nullptr; }
  const Camera* camera() const { return camera_; }
  const Mat4& view_projection() const { return view_projection_; }
  // How far the near plane lies, along the view.
  float near_clip() const { return near_clip_; }
  Vec3 eye() const { return eye_; }
  Vec3 light_direction() const { return sun(); }  // towards the sun
  static Vec3 sun();
  Vec3 forward() const { return forward_; }

  const std::vector<Instance>& instances() const { return instances_; }
  const std::vector<Batch>& opaque() const { return opaque_; }
  const std::vector<Batch>& transparent() const { return transparent_; }
  // What the player holds in his view, drawn last over a cleared depth.
  const std::vector<Batch>& in_hand() const { return in_hand_; }
  // Where in instances() the ground lies (it casts no shadow).
  std::uint32_t ground_index() const { return ground_index_; }

  // The label of the aimed-at object (empty for none) and the world point
  // it floats at.
  const std::string& label() const { return label_; }
  Vec3 label_anchor() const { return label_anchor_; }

  // Window pixels (y down) of a world point; none behind the camera.
  std::optional<Vec2> to_window(Vec3 world, float width, float height) const;

  // The world transform of an object (cached for this build).
  const Affine& world(const SceneObject& o);

 private:
  struct Pending {
    MeshKey mesh;
    float depth;
    Instance instance;
  };
  void add(MeshKey mesh, const Affine& model, const float color[4], float depth_bias = 0,
           DrawnRenderer* from = nullptr);
  void gather_particles();
  void make_lists(Scene& scene);
  const Camera* pick_camera() const;
  void find_label(Scene& scene);

  const Camera* camera_ = nullptr;
  Mat4 view_projection_;
  float near_clip_ = 0.05f;
  Vec3 eye_, forward_;
  std::vector<Instance> instances_;
  std::vector<Batch> opaque_, transparent_, in_hand_;
  std::vector<Pending> pending_opaque_, pending_transparent_, pending_hand_;
  bool adding_hand_ = false;
  std::string label_;
  Vec3 label_anchor_;
  std::vector<Affine> world_;
  std::vector<std::uint64_t> world_stamp_;
  std::uint64_t stamp_ = 0;

  const MaterialTable* materials_ = nullptr;
  const LightBake* light_ = nullptr;
  std::uint64_t generation_ = 0;
  std::vector<DrawnRenderer> drawn_;
  std::vector<const ParticleSystem*> particles_;
  std::vector<const Camera*> cameras_;
  std::vector<std::pair<const SceneObject*, const Light*>> lamps_;
  // What the lists were made from: each object and its component count.
  std::uint64_t built_stamp_ = 0;
  std::uint32_t ground_index_ = 0;
  DrawnRenderer ground_;  // the ground's material; no object
  const Scene* listed_scene_ = nullptr;
  std::uint64_t listed_generation_ = 0;
  std::vector<const SceneObject*> listed_;
  std::vector<std::size_t> listed_components_;
};

}  // namespace ph::render

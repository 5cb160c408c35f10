#pragma once
// What a frame shows of the scene, gathered without touching GL: the drawing
// camera's matrices, one instance per visible MeshRenderer (grouped by mesh,
// the see-through ones sorted far to near), particle puffs, and the label of
// the object the player aims at. Buffers are kept from frame to frame.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/matrix.hpp"
#include "engine/render/shapes.hpp"

namespace ph {
class Scene;
class SceneObject;
class Camera;
}  // namespace ph

namespace ph::render {

// A shape, and for capsules how tall their rounded ends are.
using MeshKey = std::uint16_t;
MeshKey mesh_key(Shape shape, int capsule_cap_bucket = 0);
Shape mesh_shape(MeshKey key);
// The capsule end height (a share of the whole) a bucket stands for.
float capsule_cap(MeshKey key);
inline constexpr int kCapBuckets = 20;

// One drawn shape, as the vertex shader reads it.
struct Instance {
  float rows[12];  // the model matrix's top three rows
  std::uint8_t color[4];
};
static_assert(sizeof(Instance) == 52);

struct Batch {
  MeshKey mesh;
  std::uint32_t first, count;  // into instances
};

class FrameView {
 public:
  // The aimed-at label shows within this reach, as the game's own probe.
  static constexpr float kAimReach = 3.0f;
  static constexpr int kPuffsPerSystem = 10;

  // Gathers `scene` for a view of the given width over height.
  void build(Scene& scene, float aspect);

  bool has_camera() const { return camera_ != nullptr; }
  const Camera* camera() const { return camera_; }
  const Mat4& view_projection() const { return view_projection_; }
  Vec3 eye() const { return eye_; }
  Vec3 light_direction() const;  // towards the sun

  const std::vector<Instance>& instances() const { return instances_; }
  const std::vector<Batch>& opaque() const { return opaque_; }
  const std::vector<Batch>& transparent() const { return transparent_; }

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
  void add(MeshKey mesh, const Affine& model, const float color[4], float depth_bias = 0);
  void gather_particles(Scene& scene);
  void find_label(Scene& scene);

  const Camera* camera_ = nullptr;
  Mat4 view_projection_;
  Vec3 eye_, forward_;
  std::vector<Instance> instances_;
  std::vector<Batch> opaque_, transparent_;
  std::vector<Pending> pending_opaque_, pending_transparent_;
  std::string label_;
  Vec3 label_anchor_;
  std::vector<Affine> world_;
  std::vector<std::uint64_t> world_stamp_;
  std::uint64_t stamp_ = 0;
};

}  // namespace ph::render

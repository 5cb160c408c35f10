#include "engine/physics/visibility.hpp"

#include <vector>

#include "engine/core/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/visual/mesh_renderer.hpp"

namespace ph {
namespace {

// Points that stand for what the object draws: the centre of each shape it
// and its children show, and its corners pulled a little inwards, so a box
// resting on the floor is not hidden by the floor it stands on.
void sample_points(const SceneObject& o, std::vector<Vec3>& out) {
  if (!o.active_in_scene()) return;
  for (const auto& c : o.components()) {
    const auto* mr = dynamic_cast<const MeshRenderer*>(c.get());
    if (!mr || !mr->live() || mr->color.a <= 0.002f) continue;
    out.push_back(o.transform_point(mr->offset));
    Vec3 half = mr->size * 0.45f;
    for (int i = 0; i < 8; ++i) {
      Vec3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                  (i & 4) ? half.z : -half.z};
      out.push_back(o.transform_point(mr->offset + corner));
    }
  }
  for (const SceneObject* child : o.children()) sample_points(*child, out);
}

}  // namespace

bool seen_by_drawing_camera(const Scene& scene, const SceneObject& o) {
  Camera* camera = drawing_camera(scene);
  if (!camera || !o.active_in_scene()) return false;
  std::vector<Vec3> points;
  sample_points(o, points);
  const PhysicsWorld* physics = scene.system<PhysicsWorld>();
  Vec3 eye = camera->object().position();
  // A hit this close to the point is the surface the point lies on.
  constexpr float kSlack = 0.02f;
  for (Vec3 p : points) {
    if (!camera->in_view(p)) continue;
    float distance = length(p - eye);
    if (!physics || distance <= kSlack) return true;
    auto hit = physics->raycast_static({eye, (p - eye) / distance}, distance);
    if (!hit || hit->distance >= distance - kSlack) return true;
    const SceneObject& blocker = hit->collider->object();
    if (&blocker == &o || blocker.is_descendant_of(o)) return true;
  }
  return false;
}

bool walls_between(const Scene& scene, Vec3 ear, Vec3 at) {
  const PhysicsWorld* physics = scene.system<PhysicsWorld>();
  if (!physics) return false;
  constexpr float kLift = 0.5f;   // metres
  constexpr float kOnIt = 0.35f;  // a hit this near the sound is what it sits on
  Vec3 to = at + Vec3{0, kLift, 0};
  float distance = length(to - ear);
  if (!(distance > kOnIt)) return false;
  auto hit = physics->raycast_static({ear, (to - ear) / distance}, distance - kOnIt);
  return hit.has_value();
}

}  // namespace ph

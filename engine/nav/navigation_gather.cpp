#include <cmath>

#include "engine/core/scene_object.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/physics/collider.hpp"

namespace ph {

// Only what stands still counts: a collider with a rigid body may be moved,
// and a trigger is not something to walk on or around.
NavGeometry Navigation::gather_geometry() const {
  NavGeometry geometry;
  for (const auto& object : scene_.objects()) {
    if (!object->active_in_scene()) continue;
    for (const auto& component : object->components()) {
      const auto* box = dynamic_cast<const BoxCollider*>(component.get());
      if (box == nullptr || !box->enabled() || box->is_trigger || box->attached_rigidbody())
        continue;
      if (box->layer >= 0 && box->layer < 32 && (ignored_layers & (1u << box->layer))) continue;
      const Vec3 s = scale(box->size, object->lossy_scale());
      const Vec3 half{std::fabs(s.x) * 0.5f, std::fabs(s.y) * 0.5f, std::fabs(s.z) * 0.5f};
      geometry.add_box(box->world_center(), half, box->world_rotation());
    }
  }
  return geometry;
}

}  // namespace ph

/*
 * Turns viewport points into world rays, tests world points against the view, and picks cameras
 * out of a scene. The ray and the test both work in the camera's own space, looking along +z, with
 * the same half-angle tangent, so they agree on where the view's edges are.
 */
#include "engine/core/camera.hpp"

#include <cmath>

#include "engine/core/scene.hpp"

namespace ph {

Ray Camera::viewport_ray(Vec2 viewport) const {
  const SceneObject& o = object();
  float tan_half = std::tan(fov * 0.5f * kDegToRad);
  // Maps 0..1 to -1..1, so 0.5 is straight ahead.
  float x = (viewport.x * 2 - 1) * tan_half * aspect;
  float y = (viewport.y * 2 - 1) * tan_half;
  Quat r = o.rotation();
  Vec3 dir = normalized(r.rotate(Vec3{x, y, 1}));
  return {o.position(), dir};
}

bool Camera::in_view(Vec3 world_point) const {
  const SceneObject& o = object();
  Vec3 local = o.rotation().conjugate().rotate(world_point - o.position());
  if (local.z < near_clip || local.z > far_clip) return false;
  float tan_half = std::tan(fov * 0.5f * kDegToRad);
  return std::fabs(local.y) <= local.z * tan_half &&
         std::fabs(local.x) <= local.z * tan_half * aspect;
}

Camera* main_camera(const Scene& scene) {
  for (SceneObject* o : scene.tagged("MainCamera")) {
    if (!o->active_in_scene()) continue;
    if (auto* c = o->get<Camera>(); c && c->live()) return c;
  }
  return nullptr;
}

Camera* drawing_camera(const Scene& scene) {
  Camera* best = nullptr;
  for (const auto& o : scene.objects()) {
    if (!o->active_in_scene()) continue;
    for (const auto& c : o->components()) {
      auto* cam = dynamic_cast<Camera*>(c.get());
      // Strictly greater, so among equal priorities the first camera found stays.
      if (cam && cam->live() && (!best || cam->priority > best->priority)) best = cam;
    }
  }
  return best;
}

}  // namespace ph

#pragma once
// A camera: where the view is drawn from, and the rays the game casts
// through points of the screen.
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace ph {

class Scene;

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

class Camera : public Component {
  PH_COMPONENT(Camera)
 public:
  float fov = 60;  // vertical, degrees
  float near_clip = 0.05f;
  float far_clip = 300;
  // Of the cameras that are on, the one with the highest priority draws.
  std::int32_t priority = 0;
  // Width over height of the view; the window keeps it up to date.
  float aspect = 16.0f / 9.0f;

  // A ray from the camera through a viewport point ((0,0) bottom left,
  // (1,1) top right).
  Ray viewport_ray(Vec2 viewport) const;
  // Whether a point of the world lies inside what the camera shows (between
  // its clip planes, within its field of view).
  bool in_view(Vec3 world_point) const;
};

// The camera the game treats as the main one: the first camera that is on
// and whose object is tagged "MainCamera".
Camera* main_camera(const Scene& scene);
// The camera that draws: of the cameras that are on, the highest priority.
Camera* drawing_camera(const Scene& scene);

}  // namespace ph

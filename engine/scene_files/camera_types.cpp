// Scene-file registration of the camera.
#include "engine/core/camera.hpp"
#include "engine/scene_files/type_builder.hpp"

namespace ph {

PH_DESCRIBE_TYPE(Camera) {
  t.field("fov", &Camera::fov);
  t.field("near_clip", &Camera::near_clip);
  t.field("far_clip", &Camera::far_clip);
  t.field("priority", &Camera::priority);
}

}  // namespace ph

#include "game/stage/footstepfps.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/visual/mesh_renderer.hpp"
#include "game/common/object_ops.hpp"
#include "game/state/keys.hpp"

namespace game {

PH_DESCRIBE_TYPE(footstepfps) {
  t.field("adio", &footstepfps::adio);
  t.field("floors", &footstepfps::floors);
  t.field("floor_clips", &footstepfps::floor_clips);
  t.field("other", &footstepfps::other);
}

PH_DESCRIBE_TYPE(buttonScript) {
  t.op("shampootool", &buttonScript::shampootool);
}

namespace {
// The ray down starts a little above the feet and reaches a little below.
constexpr float kAbove = 0.4f;
constexpr float kReach = 1.0f;
}  // namespace

const std::string& footstepfps::clip_for(const std::string& material) const {
  std::size_t n = std::min(floors.size(), floor_clips.size());
  for (std::size_t i = 0; i < n; ++i)
    if (floors[i] == material) return floor_clips[i];
  return other;
}

std::string footstepfps::floor_under() const {
  ph::Vec3 feet = object().position();
  ph::Ray down{{feet.x, feet.y + kAbove, feet.z}, {0, -1, 0}};
  auto hit = ph::PhysicsWorld::of(scene()).raycast_static(down, kReach);
  if (!hit || !hit->collider) return {};
  const auto* look = hit->collider->object().get<ph::MeshRenderer>();
  return look ? look->material : std::string();
}

void footstepfps::tick() {
  if (store().get_int(keys::foot) != 1 || !adio || adio->is_playing()) return;
  if (!floors.empty() || !other.empty()) {
    const std::string& clip = clip_for(floor_under());
    if (!clip.empty()) adio->set_clip(clip);
  }
  adio->play();
}

void buttonScript::shampootool() {
  set_image_enabled(&object(), false);
}

}  // namespace game

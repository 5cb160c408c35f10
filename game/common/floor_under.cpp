/*
 * Finds the material under a foot with a short downward ray against static colliders, then picks
 * the sound clip listed for that material.
 */
#include "game/common/floor_under.hpp"

#include <algorithm>

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/visual/mesh_renderer.hpp"

namespace game {
namespace {
// The ray down starts a little above the feet and reaches a little below.
constexpr float kAbove = 0.4f;
// Measured from the raised start, so the ray ends 0.6 below the feet.
constexpr float kReach = 1.0f;
}  // namespace

std::string floor_under(ph::Scene& scene, ph::Vec3 feet) {
  ph::Ray down{{feet.x, feet.y + kAbove, feet.z}, {0, -1, 0}};
  auto hit = ph::PhysicsWorld::of(scene).raycast_static(down, kReach);
  if (!hit || !hit->collider) return {};
  const auto* look = hit->collider->object().get<ph::MeshRenderer>();
  return look ? look->material : std::string();
}

// Returns a reference into clips or to other, so the caller must keep both alive while using it.
const std::string& clip_for_floor(const std::vector<std::string>& floors,
                                  const std::vector<std::string>& clips,
                                  const std::string& material, const std::string& other) {
  // Entries without a partner in the other list are ignored; on duplicate floors the first wins.
  std::size_t n = std::min(floors.size(), clips.size());
  for (std::size_t i = 0; i < n; ++i)
    if (floors[i] == material) return clips[i];
  return other;
}

}  // namespace game

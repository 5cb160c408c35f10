#pragma once
// The physics of one scene, on Bullet: it steps at the engine's fixed steps,
// keeps colliders in sync with their objects, answers ray casts and turns new
// contacts into on_trigger_enter / on_collision_enter calls on the scripts of
// both objects.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"

namespace ph {

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

class PhysicsWorld : public SceneSystem {
 public:
  // Lighter bodies are treated as this heavy, so they stay dynamic.
  static constexpr float kMinMass = 1e-3f;
  // Contact points closer than this count as touching.
  static constexpr float kContactDistance = 0.01f;

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  // The world of a scene, created on first use.
  static PhysicsWorld& of(Scene& scene);

  // Closest hit within `max_distance` against colliders that are on, of
  // objects active in the scene, on the layers of `layer_mask`.
  std::optional<RaycastHit> raycast(const Ray& ray, float max_distance,
                                    std::uint32_t layer_mask = kDefaultRayLayers) const;

  // The same, against static geometry only: solid colliders without a rigid
  // body (walls, floors, furniture that never moves).
  std::optional<RaycastHit> raycast_static(const Ray& ray, float max_distance,
                                           std::uint32_t layer_mask = kDefaultRayLayers) const;

  Vec3 gravity() const;
  void set_gravity(Vec3 g);

  void fixed_step(double dt) override;

  // For tests: broadphase pairs between a trigger and a collider without a
  // rigid body (static geometry). Always 0 by design.
  std::size_t trigger_static_pairs() const;

  // For colliders and rigid bodies.
  void add(Collider& c);
  void remove(Collider& c);
  void rebuild_body(Rigidbody& body);
  // The rigid body is going away: its colliders turn static.
  void remove_body(Rigidbody& body);
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  // The ray test itself, unremembered.
  std::optional<RaycastHit> cast(Vec3 origin, Vec3 dir, float max_distance,
                                 std::uint32_t layer_mask) const;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ph

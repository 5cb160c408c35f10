#pragma once
// Colliders: boxes, spheres and capsules. A collider that is switched off, or
// whose object is inactive, is out of ray casts and contacts at once.
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

class btCollisionObject;
class btCollisionShape;

namespace ph {

class PhysicsWorld;
class Rigidbody;

// Layers 0-31; rays skip kIgnoreRaysLayer by default.
constexpr std::int32_t kDefaultLayer = 0;
constexpr std::int32_t kIgnoreRaysLayer = 2;
constexpr std::uint32_t kDefaultRayLayers = ~(1u << kIgnoreRaysLayer);
// Things that move or open (doors, gates, windows, props): solid, but left
// out of the navigation mesh so walkers are not walled in by a closed door.
constexpr std::int32_t kMovableLayer = 8;

class Collider : public Component {
 public:
  ~Collider() override;

  bool is_trigger = false;
  std::int32_t layer = kDefaultLayer;
  Vec3 center{};  // offset from the object, in its local space

  // The rigid body that moves this collider: one on the same object, if any.
  Rigidbody* attached_rigidbody() const;
  // World-space centre and rotation of the shape.
  Vec3 world_center() const;
  Quat world_rotation() const;

  void on_attach() override;
  void on_enable() override;
  void on_disable() override;

  // For the physics world.
  virtual btCollisionShape* make_shape(Vec3 lossy_scale) const = 0;
  // The shape's own sizes, so the world can tell when a script resized it.
  virtual Vec3 shape_dimensions() const = 0;
  btCollisionObject* bullet_object() const { return bullet_object_; }
  void set_bullet_object(btCollisionObject* o) { bullet_object_ = o; }

 private:
  friend class PhysicsWorld;
  btCollisionObject* bullet_object_ = nullptr;
  // The world that holds this collider; it clears this if it goes first.
  PhysicsWorld* world_ = nullptr;
};

class BoxCollider : public Collider {
  PH_COMPONENT(BoxCollider)
 public:
  Vec3 size{1, 1, 1};
  btCollisionShape* make_shape(Vec3 lossy_scale) const override;
  Vec3 shape_dimensions() const override { return size; }
};

class SphereCollider : public Collider {
  PH_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;
  btCollisionShape* make_shape(Vec3 lossy_scale) const override;
  Vec3 shape_dimensions() const override { return {radius, 0, 0}; }
};

// Upright along the object's Y axis; `height` includes both caps.
class CapsuleCollider : public Collider {
  PH_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2;
  btCollisionShape* make_shape(Vec3 lossy_scale) const override;
  Vec3 shape_dimensions() const override { return {radius, height, 0}; }
};

}  // namespace ph

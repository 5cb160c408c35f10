#pragma once
// A rigid body moves the colliders on its own object. Dynamic bodies are
// moved by the physics and write their place back to the object; kinematic
// bodies follow the object and push dynamic ones.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

class btRigidBody;

namespace ph {

class PhysicsWorld;

// How a body moves: what scene files set on the component, and what the
// physics world built the body from, so it can tell what changed.
struct RigidbodySettings {
  float mass = 1;
  bool is_kinematic = false;
  bool use_gravity = true;
  // Keeps the body upright (characters).
  bool freeze_rotation = false;
  float linear_damping = 0;
  float friction = 0.5f;
  bool operator==(const RigidbodySettings&) const = default;
};

class Rigidbody : public Component, public RigidbodySettings {
  PH_COMPONENT(Rigidbody)
 public:
  ~Rigidbody() override;

  const RigidbodySettings& settings() const { return *this; }

  Vec3 velocity() const;
  void set_velocity(Vec3 v);
  // A force applied over the next fixed step.
  void add_force(Vec3 force);
  void add_impulse(Vec3 impulse);
  void set_use_gravity(bool on);
  // Stops the body where it is.
  void put_to_rest();

  void on_enable() override;
  void on_disable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  btRigidBody* bullet_body_ = nullptr;  // while the world has built the body
  // Kept here while there is no Bullet body, so scripts can set them early.
  Vec3 velocity_{};
  Vec3 angular_velocity_{};
  Vec3 force_{};  // for the next fixed step
};

}  // namespace ph

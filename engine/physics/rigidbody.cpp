/*
 * Passes velocities and impulses on to the Bullet body when physics moves it, and otherwise keeps
 * them in the component. Forces only add up in force_ for the next fixed step. Enabling creates
 * the scene's world on first use, while disabling and destruction act only if world_ is set.
 */
#include "engine/physics/rigidbody.hpp"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/scene.hpp"
#include "engine/physics/bullet_math.hpp"
#include "engine/physics/physics_world.hpp"

namespace ph {
namespace {

bool moved_by_physics(const btRigidBody* b) {
  return b && !b->isStaticOrKinematicObject();
}

}  // namespace

Rigidbody::~Rigidbody() {
  if (world_) world_->remove_body(*this);
}

Vec3 Rigidbody::velocity() const {
  if (!bullet_body_) return velocity_;
  return from_bt(bullet_body_->getLinearVelocity());
}

void Rigidbody::set_velocity(Vec3 v) {
  velocity_ = v;
  if (moved_by_physics(bullet_body_)) {
    bullet_body_->setLinearVelocity(to_bt(v));
    // Bullet does not move a sleeping body, so a new velocity needs this wake-up.
    bullet_body_->activate(true);
  }
}

void Rigidbody::add_force(Vec3 force) {
  force_ += force;
}

void Rigidbody::add_impulse(Vec3 impulse) {
  if (is_kinematic) return;
  if (moved_by_physics(bullet_body_)) {
    bullet_body_->applyCentralImpulse(to_bt(impulse));
    bullet_body_->activate(true);
    return;
  }
  // Without a body to push, the impulse becomes a velocity change: 6 at mass 2 adds 3. The minimum
  // keeps a zero mass from dividing by zero.
  velocity_ += impulse / std::max(mass, PhysicsWorld::kMinMass);
}

void Rigidbody::set_use_gravity(bool on) {
  use_gravity = on;
  // The world applies it before the next step; wake the body so it notices.
  if (bullet_body_) bullet_body_->activate(true);
}

void Rigidbody::put_to_rest() {
  velocity_ = {};
  angular_velocity_ = {};
  force_ = {};
  if (bullet_body_) {
    bullet_body_->setLinearVelocity(btVector3(0, 0, 0));
    bullet_body_->setAngularVelocity(btVector3(0, 0, 0));
  }
}

void Rigidbody::on_enable() {
  PhysicsWorld::of(scene()).rebuild_body(*this);
}

void Rigidbody::on_disable() {
  if (world_) world_->rebuild_body(*this);
}

}  // namespace ph

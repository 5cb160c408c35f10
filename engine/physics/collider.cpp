#include "engine/physics/collider.hpp"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/core/scene.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace ph {
namespace {

// Bullet keeps a margin inside each box; a flat box (a floor of zero height)
// still needs some thickness and a margin that fits in it.
constexpr float kMinExtent = 0.005f;
constexpr float kDefaultMargin = 0.04f;

Vec3 abs3(Vec3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

Collider::~Collider() {
  if (world_) world_->remove(*this);
}

Rigidbody* Collider::attached_rigidbody() const {
  Rigidbody* body = object().get<Rigidbody>();
  return body && body->enabled() ? body : nullptr;
}

Vec3 Collider::world_center() const {
  const SceneObject& o = object();
  return o.position() + o.rotation().rotate(scale(o.lossy_scale(), center));
}

Quat Collider::world_rotation() const {
  return object().rotation();
}

void Collider::on_attach() {
  // The world exists once the scene is built, so systems see it at scene_ready.
  PhysicsWorld::of(scene());
}

void Collider::on_enable() {
  PhysicsWorld::of(scene()).add(*this);
}

void Collider::on_disable() {
  if (world_) world_->remove(*this);
}

btCollisionShape* BoxCollider::make_shape(Vec3 lossy_scale) const {
  Vec3 half = scale(abs3(size), abs3(lossy_scale)) * 0.5f;
  half = {std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent)};
  auto* box = new btBoxShape(btVector3(half.x, half.y, half.z));
  float smallest = std::min({half.x, half.y, half.z});
  box->setMargin(std::min(kDefaultMargin, smallest * 0.5f));
  return box;
}

btCollisionShape* SphereCollider::make_shape(Vec3 lossy_scale) const {
  Vec3 s = abs3(lossy_scale);
  float r = std::fabs(radius) * std::max({s.x, s.y, s.z});
  return new btSphereShape(std::max(r, kMinExtent));
}

btCollisionShape* CapsuleCollider::make_shape(Vec3 lossy_scale) const {
  Vec3 s = abs3(lossy_scale);
  float r = std::max(std::fabs(radius) * std::max(s.x, s.z), kMinExtent);
  // Bullet's height is the straight part between the caps.
  float straight = std::max(std::fabs(height) * s.y - 2 * r, 0.0f);
  return new btCapsuleShape(r, straight);
}

}  // namespace ph

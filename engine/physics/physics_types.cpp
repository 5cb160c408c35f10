// Scene-file registration of the colliders and the rigid body.
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene_files/type_builder.hpp"

namespace ph {
namespace {

// Shared by the three collider types: T is the concrete collider, while the members named here
// belong to its base, Collider. Each caller lists its own dimensions first.
template <class T>
void collider_fields(TypeBuilder<T>& t) {
  t.field("center", &Collider::center);
  t.field("is_trigger", &Collider::is_trigger);
  t.field("layer", &Collider::layer);
}

}  // namespace

PH_DESCRIBE_TYPE(BoxCollider) {
  t.field("size", &BoxCollider::size);
  collider_fields(t);
}

PH_DESCRIBE_TYPE(SphereCollider) {
  t.field("radius", &SphereCollider::radius);
  collider_fields(t);
}

PH_DESCRIBE_TYPE(CapsuleCollider) {
  t.field("radius", &CapsuleCollider::radius);
  t.field("height", &CapsuleCollider::height);
  collider_fields(t);
}

// These members come from RigidbodySettings. Velocities and the pending force are not described
// here, being run-time state. A new setting needs its own line here, though the struct's defaulted
// == covers it already.
PH_DESCRIBE_TYPE(Rigidbody) {
  t.field("mass", &Rigidbody::mass);
  t.field("is_kinematic", &Rigidbody::is_kinematic);
  t.field("use_gravity", &Rigidbody::use_gravity);
  t.field("freeze_rotation", &Rigidbody::freeze_rotation);
  t.field("linear_damping", &Rigidbody::linear_damping);
  t.field("friction", &Rigidbody::friction);
}

}  // namespace ph

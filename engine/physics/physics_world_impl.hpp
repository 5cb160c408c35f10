#pragma once
// The physics world's own parts, shared by its files: what it keeps about
// each object and collider, and its Bullet world. Not for use outside the
// physics folder.
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/scene_object.hpp"
#include "engine/physics/bullet_math.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace ph {

// Collision filter groups. Static geometry only meets dynamic bodies and
// triggers only meet bodies, so the broadphase never pairs wall with wall,
// wall with kinematic door, or wall with trigger volume.
constexpr int kStaticGroup = 1 << 6;
constexpr int kDynamicGroup = 1 << 7;
constexpr int kKinematicGroup = 1 << 8;
constexpr int kTriggerGroup = 1 << 9;
constexpr int kStaticMask = kDynamicGroup;
constexpr int kDynamicMask = kStaticGroup | kDynamicGroup | kKinematicGroup | kTriggerGroup;
constexpr int kKinematicMask = kDynamicGroup | kTriggerGroup;
constexpr int kTriggerMask = kDynamicGroup | kKinematicGroup;

// What a Bullet object's user pointer points at.
constexpr int kColliderTag = 1;  // a ColliderEntry: a collider with its own Bullet object
constexpr int kBodyTag = 2;      // an ObjectEntry: a rigid body (compound of its colliders)

constexpr float kAngularDamping = 0.05f;
// Bullet multiplies the frictions of the two sides; static geometry at 1
// leaves a body's own friction as the one that counts against the house.
constexpr float kStaticFriction = 1;
// Rays of unbounded length are cut here to keep the hit fraction precise.
constexpr float kMaxRayLength = 10000;
// A load or a big switch-on of static colliders: worth a broadphase rebuild.
constexpr int kOptimizeAfterAdding = 32;
// The broadphase's two stages plus one.
constexpr int kOptimizeAfterSteps = 3;

struct ObjectEntry;

struct ColliderEntry {
  Collider* collider = nullptr;
  ObjectEntry* owner = nullptr;
  // New each time the collider comes on, so a contact that started before it
  // was switched off counts as a new one after.
  std::uint64_t serial = 0;
  std::unique_ptr<btCollisionShape> shape;
  // Its own Bullet object: static colliders and triggers. Solid colliders of
  // a rigid body are children of the body's compound instead.
  std::unique_ptr<btCollisionObject> own;
  // What the Bullet side was built from.
  Vec3 dims;
  Vec3 center;
  bool trigger = false;
};

// Everything physical about one scene object: its live colliders and its
// live rigid body.
struct ObjectEntry {
  SceneObject* object = nullptr;
  std::size_t slot = 0;  // in Impl::objects
  std::vector<ColliderEntry*> colliders;
  Rigidbody* rb = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderEntry*> children;  // by compound child index
  RigidbodySettings settings;            // what the body was built with
  bool built = false;
  bool dirty = false;
  bool reshape = false;  // a collider's shape changed: build again at the next sync
  bool settled = false;  // asleep, and its last place already written back
  // The object's transform stamp when `pos`, `rot` and `scale` were read:
  // an object whose stamp has not moved on has not moved.
  std::uint64_t stamp = 0;
  // The object's world transform as Bullet has it.
  Vec3 pos;
  Quat rot;
  Vec3 scale{1, 1, 1};
};
inline ColliderEntry* collider_of(const btCollisionObject* o, int child) {
  if (o->getUserIndex() == kColliderTag) return static_cast<ColliderEntry*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyTag) return nullptr;
  auto* e = static_cast<ObjectEntry*>(o->getUserPointer());
  if (child >= 0 && static_cast<std::size_t>(child) < e->children.size()) return e->children[child];
  return e->children.size() == 1 ? e->children.front() : nullptr;
}

inline const ObjectEntry* owner_of(const btCollisionObject* o) {
  if (o->getUserIndex() == kColliderTag)
    return static_cast<const ColliderEntry*>(o->getUserPointer())->owner;
  return static_cast<const ObjectEntry*>(o->getUserPointer());
}
// Group and mask as usual, and never two parts of the same object (a
// body's own trigger against the body).
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
      return false;
    return owner_of(static_cast<const btCollisionObject*>(a->m_clientObject)) !=
           owner_of(static_cast<const btCollisionObject*>(b->m_clientObject));
  }
};

struct PairKey {
  std::uint64_t a, b;
  bool operator==(const PairKey&) const = default;
};

struct ContactEvent {
  Collider* a;
  std::uint64_t a_serial;
  Collider* b;
  std::uint64_t b_serial;
  bool trigger;
};

// What the sync checks of each collider every step, in one flat list so the
// check runs down memory instead of chasing each object's entries.
struct ShapeWatch {
  const Collider* collider;
  ObjectEntry* owner;
  Vec3 dims;
  Vec3 center;
  std::int32_t layer;
  bool trigger;
};

// A ray asked before and what it hit, good while the world stays as it was.
struct RayMemo {
  std::uint64_t version = 0;  // 0: empty
  Vec3 origin;
  Vec3 direction;
  float max_distance = 0;
  std::uint32_t mask = 0;
  std::optional<RaycastHit> hit;
};

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  // --- bookkeeping (physics_world.cpp) ---
  ObjectEntry& entry_for(SceneObject& o);
  void mark_dirty(ObjectEntry& e) {
    if (e.dirty) return;
    e.dirty = true;
    dirty.push_back(&e);
  }
  // Forgets an object with nothing physical left; otherwise rebuilds it.
  void drop_or_rebuild(ObjectEntry& e);
  bool current(const Collider* c, std::uint64_t serial) const {
    auto it = colliders.find(c);
    return it != colliders.end() && it->second->serial == serial;
  }
  void flush();
  // The broadphase moves new boxes into its tree of still ones a step or two
  // after they come in, one insertion at a time; rebuilding that tree once
  // they have settled there makes rays through a loaded room close to half
  // as dear.
  void optimize_when_settled() {
    if (optimize_countdown > 0 && --optimize_countdown == 0) {
      broadphase.optimize();
      changed();  // the tree's order decides ties
    }
  }

  // --- building and stepping bodies (physics_bodies.cpp) ---
  btTransform object_transform(const ObjectEntry& e) const {
    return btTransform(to_bt(e.rot), to_bt(e.pos));
  }
  btTransform collider_transform(const ObjectEntry& e, const ColliderEntry& c) const {
    return btTransform(to_bt(e.rot), to_bt(e.pos + e.rot.rotate(scale(e.scale, c.center))));
  }
  void wake_around(const btCollisionObject& o);
  // Takes everything of the object out of Bullet; a rigid body keeps its
  // velocity in the component for when it is built again.
  void teardown(ObjectEntry& e);
  void build(ObjectEntry& e);
  btVector3 inertia_of(const ObjectEntry& e, float mass) const;
  void build_body(ObjectEntry& e);
  void apply_settings(ObjectEntry& e, const RigidbodySettings& s);
  void move(ObjectEntry& e, Vec3 p, Quat r);
  // Brings Bullet in line with objects that scripts or animations moved,
  // resized or reconfigured since the last step.
  void sync();
  void refresh_watch();
  // A collider moved to another layer changes what rays meet.
  void check_layers();
  void apply_forces();
  void write_back();

  // --- contacts (physics_contacts.cpp) ---
  void collect_contacts(std::vector<ContactEvent>& found);
  // Calls the scripts of `self`'s object, while both colliders are still on:
  // each call may switch things off.
  void notify(Collider* self, std::uint64_t self_serial, Collider* other,
              std::uint64_t other_serial, bool trigger);
  void deliver(const std::vector<ContactEvent>& found);

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;
  btEmptyShape empty_shape;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  Vec3 gravity{0, -9.81f, 0};

  std::unordered_map<const Collider*, std::unique_ptr<ColliderEntry>> colliders;
  std::unordered_map<const SceneObject*, std::unique_ptr<ObjectEntry>> by_object;
  std::unordered_map<const Rigidbody*, ObjectEntry*> bodies;
  // Objects in the order they came in, so steps run the same way each time.
  std::vector<ObjectEntry*> objects;
  // The objects with a rigid body, in the order the bodies came: the only
  // ones that take forces or move by themselves.
  std::vector<ObjectEntry*> with_body;
  // Goes up whenever anything a ray could meet came, went, moved or changed
  // layer; a remembered ray of the same version has the same answer.
  std::uint64_t version = 1;
  void changed() { ++version; }
  // The probe, the controller's feet and the renderer ask the same rays
  // frame after frame while the player stands still.
  static constexpr std::size_t kRayMemos = 8;
  std::array<RayMemo, kRayMemos> rays{};
  std::size_t next_ray = 0;
  std::vector<ShapeWatch> watch;
  bool watch_stale = true;  // colliders came, went or were rebuilt
  // Objects to (re)build before the next step or ray.
  std::vector<ObjectEntry*> dirty;
  std::uint64_t next_serial = 0;
  int added_since_optimize = 0;
  int optimize_countdown = 0;
  // Pairs touching after the last step and after this one. A handful at a
  // time, so plain lists that keep their room from step to step: a step of
  // contacts allocates nothing.
  std::vector<PairKey> touching;
  std::vector<PairKey> now_touching;
  std::vector<ContactEvent> events;
};

}  // namespace ph

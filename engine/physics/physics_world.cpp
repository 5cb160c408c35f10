#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/script.hpp"
#include "engine/physics/rigidbody.hpp"

namespace ph {
namespace {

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

btVector3 to_bt(Vec3 v) {
  return {v.x, v.y, v.z};
}
btQuaternion to_bt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
Vec3 from_bt(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
Quat from_bt(const btQuaternion& q) {
  return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
          static_cast<float>(q.w())};
}

bool finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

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

struct BodySettings {
  float mass = 1;
  bool kinematic = false;
  bool gravity = true;
  bool freeze_rotation = false;
  float damping = 0;
  float friction = 0.5f;
  bool operator==(const BodySettings&) const = default;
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
  BodySettings settings;
  bool built = false;
  bool dirty = false;
  bool settled = false;  // asleep, and its last place already written back
  // The object's world transform as Bullet has it.
  Vec3 pos;
  Quat rot;
  Vec3 scale{1, 1, 1};
};

BodySettings settings_of(const Rigidbody& rb) {
  return {rb.mass,           rb.is_kinematic, rb.use_gravity, rb.freeze_rotation,
          rb.linear_damping, rb.friction};
}

ColliderEntry* collider_of(const btCollisionObject* o, int child) {
  if (o->getUserIndex() == kColliderTag) return static_cast<ColliderEntry*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyTag) return nullptr;
  auto* e = static_cast<ObjectEntry*>(o->getUserPointer());
  if (child >= 0 && static_cast<std::size_t>(child) < e->children.size()) return e->children[child];
  return e->children.size() == 1 ? e->children.front() : nullptr;
}

const ObjectEntry* owner_of(const btCollisionObject* o) {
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
struct PairHash {
  std::size_t operator()(const PairKey& k) const {
    return std::hash<std::uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
  }
};

struct ContactEvent {
  Collider* a;
  std::uint64_t a_serial;
  Collider* b;
  std::uint64_t b_serial;
  bool trigger;
};

// Closest hit among colliders on the layers of the mask.
struct RayCallback : btCollisionWorld::RayResultCallback {
  RayCallback(const btVector3& ray_from, const btVector3& ray_to, std::uint32_t layer_mask)
      : from(ray_from), delta(ray_to - ray_from), mask(layer_mask) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_collisionFilterGroup == 0) return false;  // a body without colliders
    // Bullet visits the boxes along the ray in no particular order; skip the
    // exact test for a box that starts beyond the closest hit so far.
    return box_entry(proxy->m_aabbMin, proxy->m_aabbMax) <= m_closestHitFraction;
  }

  // Where the ray enters the box, as a fraction of the ray (slab test).
  btScalar box_entry(const btVector3& lo, const btVector3& hi) const {
    btScalar enter = 0, leave = 1;
    for (int axis = 0; axis < 3; ++axis) {
      btScalar d = delta[axis];
      if (std::fabs(d) < btScalar(1e-12)) {
        if (from[axis] < lo[axis] || from[axis] > hi[axis]) return 2;
        continue;
      }
      btScalar t0 = (lo[axis] - from[axis]) / d;
      btScalar t1 = (hi[axis] - from[axis]) / d;
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
      if (enter > leave) return 2;
    }
    return enter;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* c = collider_of(r.m_collisionObject, child);
    if (!c || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    std::int32_t layer = c->collider->layer;
    // Layers outside 0-31 are on no mask.
    if (layer < 0 || layer > 31 || !(mask & (1u << layer))) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hit = c;
    normal = normal_in_world
                 ? r.m_hitNormalLocal
                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return m_closestHitFraction;
  }

  btVector3 from;
  btVector3 delta;
  std::uint32_t mask;
  ColliderEntry* hit = nullptr;
  btVector3 normal{0, 0, 0};
};

// Wakes the sleeping bodies whose boxes overlap `o`, when the ground under
// them moves or goes away.
struct Waker : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    static_cast<btCollisionObject*>(proxy->m_clientObject)->activate();
    return true;
  }
};

}  // namespace

struct PhysicsWorld::Impl {
  Impl() {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(to_bt(gravity));
    // Static boxes never move by themselves; we update the ones we move.
    world.setForceUpdateAllAabbs(false);
    // Bullet reshuffles its tree of still boxes a little every step, which
    // undoes the rebuild below and slows rays; still boxes need none of it.
    broadphase.m_fupdates = 0;
  }

  ~Impl() {
    // Colliders normally leave first (the scene destroys objects before
    // systems); if any are left, cut them loose.
    for (ObjectEntry* e : objects) {
      for (ColliderEntry* c : e->colliders) {
        if (c->own) world.removeCollisionObject(c->own.get());
        c->collider->world_ = nullptr;
        c->collider->set_bullet_object(nullptr);
      }
      if (e->body) world.removeRigidBody(e->body.get());
      if (e->rb) {
        e->rb->world_ = nullptr;
        e->rb->bullet_body_ = nullptr;
      }
    }
  }

  // --- bookkeeping ---

  ObjectEntry& entry_for(SceneObject& o) {
    auto& owned = by_object[&o];
    if (!owned) {
      owned = std::make_unique<ObjectEntry>();
      owned->object = &o;
      owned->slot = objects.size();
      objects.push_back(owned.get());
    }
    return *owned;
  }

  void mark_dirty(ObjectEntry& e) {
    if (e.dirty) return;
    e.dirty = true;
    dirty.push_back(&e);
  }

  // Forgets an object with nothing physical left; otherwise rebuilds it.
  void drop_or_rebuild(ObjectEntry& e) {
    if (!e.colliders.empty() || e.rb) {
      mark_dirty(e);
      return;
    }
    teardown(e);
    if (e.dirty) std::erase(dirty, &e);
    ObjectEntry* last = objects.back();
    objects[e.slot] = last;
    last->slot = e.slot;
    objects.pop_back();
    by_object.erase(e.object);
  }

  bool current(const Collider* c, std::uint64_t serial) const {
    auto it = colliders.find(c);
    return it != colliders.end() && it->second->serial == serial;
  }

  // --- building ---

  btTransform object_transform(const ObjectEntry& e) const {
    return btTransform(to_bt(e.rot), to_bt(e.pos));
  }
  btTransform collider_transform(const ObjectEntry& e, const ColliderEntry& c) const {
    return btTransform(to_bt(e.rot), to_bt(e.pos + e.rot.rotate(scale(e.scale, c.center))));
  }

  void wake_around(const btCollisionObject& o) {
    const btBroadphaseProxy* h = o.getBroadphaseHandle();
    if (!h) return;
    Waker waker;
    broadphase.aabbTest(h->m_aabbMin, h->m_aabbMax, waker);
  }

  // Takes everything of the object out of Bullet; a rigid body keeps its
  // velocity in the component for when it is built again.
  void teardown(ObjectEntry& e) {
    if (!e.built) return;
    for (ColliderEntry* c : e.colliders) {
      if (c->own) {
        wake_around(*c->own);
        world.removeCollisionObject(c->own.get());
        c->own.reset();
      }
      c->collider->set_bullet_object(nullptr);
    }
    if (e.body) {
      if (e.rb) {
        if (!e.body->isStaticOrKinematicObject()) {
          e.rb->velocity_ = from_bt(e.body->getLinearVelocity());
          e.rb->angular_velocity_ = from_bt(e.body->getAngularVelocity());
        }
        e.rb->bullet_body_ = nullptr;
      }
      wake_around(*e.body);
      world.removeRigidBody(e.body.get());
      e.body.reset();
    }
    e.compound.reset();
    for (ColliderEntry* c : e.colliders) c->shape.reset();
    e.children.clear();
    e.built = false;
  }

  void build(ObjectEntry& e) {
    teardown(e);
    const SceneObject& o = *e.object;
    e.pos = o.position();
    e.rot = o.rotation();
    e.scale = o.lossy_scale();
    for (ColliderEntry* c : e.colliders) {
      Collider& col = *c->collider;
      c->dims = col.shape_dimensions();
      c->center = col.center;
      c->trigger = col.is_trigger;
      c->shape.reset(col.make_shape(e.scale));
      if (e.rb && !c->trigger) {
        e.children.push_back(c);
        continue;
      }
      auto obj = std::make_unique<btCollisionObject>();
      obj->setCollisionShape(c->shape.get());
      obj->setWorldTransform(collider_transform(e, *c));
      int flags = btCollisionObject::CF_STATIC_OBJECT;
      if (c->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      obj->setCollisionFlags(obj->getCollisionFlags() | flags);
      obj->setFriction(kStaticFriction);
      obj->setUserPointer(c);
      obj->setUserIndex(kColliderTag);
      if (c->trigger) {
        // Triggers stay awake so a body that fell asleep inside is still seen.
        world.addCollisionObject(obj.get(), kTriggerGroup, kTriggerMask);
      } else {
        world.addCollisionObject(obj.get(), kStaticGroup, kStaticMask);
        obj->forceActivationState(ISLAND_SLEEPING);
      }
      col.set_bullet_object(obj.get());
      c->own = std::move(obj);
      ++added_since_optimize;
    }
    if (e.rb) build_body(e);
    e.built = true;
    e.settled = false;
  }

  btVector3 inertia_of(const ObjectEntry& e, float mass) const {
    btVector3 inertia(0, 0, 0);
    if (e.compound)
      e.compound->calculateLocalInertia(mass, inertia);
    else
      inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a body without colliders
    return inertia;
  }

  void build_body(ObjectEntry& e) {
    Rigidbody& rb = *e.rb;
    BodySettings s = settings_of(rb);
    btCollisionShape* shape = &empty_shape;
    if (!e.children.empty()) {
      e.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(e.children.size()));
      for (ColliderEntry* c : e.children) {
        btTransform local(btQuaternion::getIdentity(), to_bt(scale(e.scale, c->center)));
        e.compound->addChildShape(local, c->shape.get());
      }
      shape = e.compound.get();
    }
    float mass = s.kinematic ? 0 : std::max(s.mass, kMinMass);
    btRigidBody::btRigidBodyConstructionInfo info(
        mass, nullptr, shape, s.kinematic ? btVector3(0, 0, 0) : inertia_of(e, mass));
    info.m_startWorldTransform = object_transform(e);
    e.body = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *e.body;
    b.setUserPointer(&e);
    b.setUserIndex(kBodyTag);
    // We set each body's gravity ourselves (use_gravity).
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    int group = kDynamicGroup, mask = kDynamicMask;
    if (s.kinematic) {
      b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      b.forceActivationState(DISABLE_DEACTIVATION);
      group = kKinematicGroup;
      mask = kKinematicMask;
    } else {
      b.setLinearVelocity(to_bt(rb.velocity_));
      b.setAngularVelocity(to_bt(rb.angular_velocity_));
    }
    if (e.children.empty()) group = mask = 0;
    world.addRigidBody(&b, group, mask);
    apply_settings(e, s);
    e.settings = s;
    rb.bullet_body_ = &b;
    for (ColliderEntry* c : e.children) c->collider->set_bullet_object(&b);
  }

  void apply_settings(ObjectEntry& e, const BodySettings& s) {
    btRigidBody& b = *e.body;
    if (!s.kinematic) {
      float mass = std::max(s.mass, kMinMass);
      b.setMassProps(mass, inertia_of(e, mass));
      b.updateInertiaTensor();
      b.setAngularFactor(s.freeze_rotation ? 0 : 1);
      if (s.freeze_rotation) b.setAngularVelocity(btVector3(0, 0, 0));
      // After the mass: Bullet keeps gravity as a force.
      b.setGravity(s.gravity ? to_bt(gravity) : btVector3(0, 0, 0));
    }
    b.setDamping(s.damping, kAngularDamping);
    b.setFriction(s.friction);
    b.activate(true);
  }

  void flush() {
    if (dirty.empty()) return;
    std::vector<ObjectEntry*> list;
    list.swap(dirty);
    for (ObjectEntry* e : list) {
      e->dirty = false;
      build(*e);
    }
    if (added_since_optimize >= kOptimizeAfterAdding) {
      added_since_optimize = 0;
      broadphase.optimize();  // for rays before the first step
      optimize_countdown = kOptimizeAfterSteps;
    }
  }

  // The broadphase moves new boxes into its tree of still ones a step or two
  // after they come in, one insertion at a time; rebuilding that tree once
  // they have settled there makes rays through a loaded room close to half
  // as dear.
  void optimize_when_settled() {
    if (optimize_countdown > 0 && --optimize_countdown == 0) broadphase.optimize();
  }

  // --- stepping ---

  void move(ObjectEntry& e, Vec3 p, Quat r) {
    e.pos = p;
    e.rot = r;
    for (ColliderEntry* c : e.colliders) {
      if (!c->own) continue;
      wake_around(*c->own);
      c->own->setWorldTransform(collider_transform(e, *c));
      world.updateSingleAabb(c->own.get());
      wake_around(*c->own);
    }
    if (!e.body) return;
    btTransform t = object_transform(e);
    e.body->setWorldTransform(t);
    if (!e.body->isKinematicObject()) {
      // Teleported: no sweep from the old place.
      e.body->setInterpolationWorldTransform(t);
      e.body->activate(true);
      e.settled = false;
    }
    world.updateSingleAabb(e.body.get());
  }

  // Brings Bullet in line with objects that scripts or animations moved,
  // resized or reconfigured since the last step.
  void sync() {
    for (ObjectEntry* entry : objects) {
      ObjectEntry& e = *entry;
      const SceneObject& o = *e.object;
      bool reshape = o.lossy_scale() != e.scale;
      for (const ColliderEntry* c : e.colliders) {
        const Collider& col = *c->collider;
        if (col.shape_dimensions() != c->dims || col.center != c->center ||
            col.is_trigger != c->trigger)
          reshape = true;
      }
      if (e.rb && e.body) {
        BodySettings now = settings_of(*e.rb);
        if (now.kinematic != e.settings.kinematic) {
          reshape = true;
        } else if (now != e.settings) {
          apply_settings(e, now);
          e.settings = now;
        }
      }
      if (reshape) {
        build(e);
        continue;
      }
      Vec3 p = o.position();
      Quat r = o.rotation();
      if (p != e.pos || r != e.rot) move(e, p, r);
    }
  }

  void apply_forces() {
    for (ObjectEntry* e : objects) {
      if (!e->rb) continue;
      Vec3& force = e->rb->force_;
      if (e->body && !e->settings.kinematic && force != Vec3{}) {
        e->body->applyCentralForce(to_bt(force));
        e->body->activate(true);
      }
      force = {};
    }
  }

  void write_back() {
    for (ObjectEntry* entry : objects) {
      ObjectEntry& e = *entry;
      if (!e.body || e.settings.kinematic) continue;
      bool active = e.body->isActive();
      if (!active && e.settled) continue;
      e.settled = !active;
      const btTransform& t = e.body->getWorldTransform();
      SceneObject& o = *e.object;
      o.set_position(from_bt(t.getOrigin()));
      o.set_rotation(from_bt(t.getRotation()));
      // Read back: the object's own arithmetic decides what "unchanged" is.
      e.pos = o.position();
      e.rot = o.rotation();
      // Bullet refreshes boxes before it steps; rays come after.
      world.updateSingleAabb(e.body.get());
      for (ColliderEntry* c : e.colliders) {
        if (!c->own) continue;
        c->own->setWorldTransform(collider_transform(e, *c));
        world.updateSingleAabb(c->own.get());
      }
    }
  }

  void collect_contacts(std::vector<ContactEvent>& events) {
    now_touching.clear();
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() > kContactDistance) continue;
        ColliderEntry* a = collider_of(m->getBody0(), pt.m_index0);
        ColliderEntry* b = collider_of(m->getBody1(), pt.m_index1);
        if (!a || !b || a->owner == b->owner) continue;
        PairKey key =
            a->serial < b->serial ? PairKey{a->serial, b->serial} : PairKey{b->serial, a->serial};
        if (!now_touching.insert(key).second) continue;
        if (!touching.count(key))
          events.push_back(
              {a->collider, a->serial, b->collider, b->serial, a->trigger || b->trigger});
      }
    }
    touching.swap(now_touching);
  }

  // Calls the scripts of `self`'s object, while both colliders are still on:
  // each call may switch things off.
  void notify(Collider* self, std::uint64_t self_serial, Collider* other,
              std::uint64_t other_serial, bool trigger) {
    if (!current(self, self_serial)) return;
    SceneObject& o = self->object();
    for (std::size_t i = 0; i < o.components().size(); ++i) {
      auto* script = dynamic_cast<Script*>(o.components()[i].get());
      if (!script || !script->live()) continue;
      if (!current(self, self_serial) || !current(other, other_serial)) return;
      if (trigger)
        script->on_trigger_enter(*other);
      else
        script->on_collision_enter(*other);
    }
  }

  void deliver(const std::vector<ContactEvent>& events) {
    for (const ContactEvent& ev : events) {
      notify(ev.a, ev.a_serial, ev.b, ev.b_serial, ev.trigger);
      notify(ev.b, ev.b_serial, ev.a, ev.a_serial, ev.trigger);
    }
  }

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
  // Objects to (re)build before the next step or ray.
  std::vector<ObjectEntry*> dirty;
  std::uint64_t next_serial = 0;
  int added_since_optimize = 0;
  int optimize_countdown = 0;
  std::unordered_set<PairKey, PairHash> touching;
  std::unordered_set<PairKey, PairHash> now_touching;
};

PhysicsWorld::PhysicsWorld(Scene& /*scene*/) : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::of(Scene& scene) {
  if (auto* w = scene.system<PhysicsWorld>()) return *w;
  return scene.add_system(std::make_unique<PhysicsWorld>(scene));
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float max_distance,
                                                std::uint32_t layer_mask) const {
  Vec3 dir = normalized(ray.direction);
  if (!(max_distance > 0) || dir == Vec3{} || !finite(ray.origin) || !finite(dir))
    return std::nullopt;
  impl_->flush();
  float len = std::min(max_distance, kMaxRayLength);
  btVector3 from = to_bt(ray.origin);
  btVector3 to = to_bt(ray.origin + dir * len);
  RayCallback cb(from, to, layer_mask);
  impl_->world.rayTest(from, to, cb);
  if (!cb.hit) return std::nullopt;
  RaycastHit hit;
  hit.collider = cb.hit->collider;
  hit.distance = static_cast<float>(cb.m_closestHitFraction) * len;
  hit.point = ray.origin + dir * hit.distance;
  hit.normal = normalized(from_bt(cb.normal));
  return hit;
}

Vec3 PhysicsWorld::gravity() const {
  return impl_->gravity;
}

void PhysicsWorld::set_gravity(Vec3 g) {
  impl_->gravity = g;
  impl_->world.setGravity(to_bt(g));
  for (ObjectEntry* e : impl_->objects) {
    if (!e->body || e->settings.kinematic || !e->settings.gravity) continue;
    e->body->setGravity(to_bt(g));
    e->body->activate(true);
  }
}

void PhysicsWorld::fixed_step(double dt) {
  if (!(dt > 0)) return;
  Impl& m = *impl_;
  m.flush();
  m.sync();
  m.apply_forces();
  // One step of exactly dt: the engine already runs fixed steps.
  m.world.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
  m.write_back();
  m.optimize_when_settled();
  // Collect first, then call scripts: they may switch colliders on and off.
  std::vector<ContactEvent> events;
  m.collect_contacts(events);
  m.deliver(events);
}

std::size_t PhysicsWorld::trigger_static_pairs() const {
  auto trigger = [](const btCollisionObject* o) {
    return o->getUserIndex() == kColliderTag &&
           static_cast<const ColliderEntry*>(o->getUserPointer())->trigger;
  };
  auto bodyless = [](const btCollisionObject* o) {
    return o->getUserIndex() == kColliderTag &&
           !static_cast<const ColliderEntry*>(o->getUserPointer())->owner->rb;
  };
  const btOverlappingPairCache* cache = impl_->broadphase.getOverlappingPairCache();
  const btBroadphasePair* pairs = cache->getOverlappingPairArrayPtr();
  std::size_t count = 0;
  for (int i = 0; i < cache->getNumOverlappingPairs(); ++i) {
    auto* a = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    if ((trigger(a) && bodyless(b)) || (trigger(b) && bodyless(a))) ++count;
  }
  return count;
}

void PhysicsWorld::add(Collider& c) {
  Impl& m = *impl_;
  if (m.colliders.count(&c)) return;
  ObjectEntry& e = m.entry_for(c.object());
  auto entry = std::make_unique<ColliderEntry>();
  entry->collider = &c;
  entry->owner = &e;
  entry->serial = ++m.next_serial;
  e.colliders.push_back(entry.get());
  m.colliders.emplace(&c, std::move(entry));
  c.world_ = this;
  m.mark_dirty(e);
}

void PhysicsWorld::remove(Collider& c) {
  Impl& m = *impl_;
  c.world_ = nullptr;
  auto it = m.colliders.find(&c);
  if (it == m.colliders.end()) return;
  ColliderEntry* entry = it->second.get();
  ObjectEntry& e = *entry->owner;
  // Out of Bullet now; the object's other parts come back at the next flush.
  m.teardown(e);
  std::erase(e.colliders, entry);
  c.set_bullet_object(nullptr);
  m.colliders.erase(it);
  m.drop_or_rebuild(e);
}

void PhysicsWorld::rebuild_body(Rigidbody& body) {
  Impl& m = *impl_;
  if (!body.live()) {
    remove_body(body);
    return;
  }
  if (auto it = m.bodies.find(&body); it != m.bodies.end()) {
    m.mark_dirty(*it->second);
    return;
  }
  ObjectEntry& e = m.entry_for(body.object());
  if (e.rb) {
    log_warn("physics: \"", body.object().path(),
             "\" has more than one rigid body; only the first moves it");
    return;
  }
  e.rb = &body;
  body.world_ = this;
  m.bodies.emplace(&body, &e);
  m.mark_dirty(e);
}

void PhysicsWorld::remove_body(Rigidbody& body) {
  Impl& m = *impl_;
  body.world_ = nullptr;
  auto it = m.bodies.find(&body);
  if (it == m.bodies.end()) return;
  ObjectEntry& e = *it->second;
  m.bodies.erase(it);
  m.teardown(e);
  e.rb = nullptr;
  body.bullet_body_ = nullptr;
  m.drop_or_rebuild(e);
}

}  // namespace ph

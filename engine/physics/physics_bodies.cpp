// Building, moving and stepping the Bullet side of objects and rigid bodies.
#include <algorithm>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/physics/physics_world_impl.hpp"

namespace ph {
namespace {

// Wakes the sleeping bodies whose boxes overlap `o`, when the ground under
// them moves or goes away.
struct Waker : btBroadphaseAabbCallback {
  // Returning true carries the search on to the remaining boxes. activate() without its force
  // argument passes over static and kinematic objects, so only dynamic bodies wake.
  bool process(const btBroadphaseProxy* proxy) override {
    static_cast<btCollisionObject*>(proxy->m_clientObject)->activate();
    return true;
  }
};

}  // namespace

// Tests the box the broadphase holds, which is the old place until updateSingleAabb() has run.
// Without a handle nothing is woken.
void PhysicsWorld::Impl::wake_around(const btCollisionObject& o) {
  const btBroadphaseProxy* h = o.getBroadphaseHandle();
  if (!h) return;
  Waker waker;
  broadphase.aabbTest(h->m_aabbMin, h->m_aabbMax, waker);
}

// Undoes build() from the outside in: Bullet objects leave the world first, then the compound
// goes, then the child shapes it points to. Velocities of a dynamic body are copied back to the
// Rigidbody, where build_body() picks them up, so a rebuild does not stop it. An entry that is not
// built is left as it is.
void PhysicsWorld::Impl::teardown(ObjectEntry& e) {
  if (!e.built) return;
  changed();
  for (ColliderEntry* c : e.colliders) {
    if (c->own) {
      // Waking comes before removal, which takes away the broadphase handle that wake_around()
      // needs.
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

// Solid colliders of an object with a rigid body are gathered in e.children for one compound;
// triggers and colliders without a body each get a static object of their own. The pose, scale and
// collider values used are stored, and sync() finds later changes by comparing against them.
void PhysicsWorld::Impl::build(ObjectEntry& e) {
  teardown(e);
  e.reshape = false;
  watch_stale = true;
  changed();
  const SceneObject& o = *e.object;
  e.stamp = o.transform_stamp();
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
      // Bullet skips a pair when neither object is active, so sleeping static geometry costs no
      // contact work against sleeping bodies.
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

// Needs e.compound in place when there are children. Without one the inertia is a tenth of the
// mass per axis, so mass 2 gives 0.2; Bullet would take zero inertia as no rotation at all.
btVector3 PhysicsWorld::Impl::inertia_of(const ObjectEntry& e, float mass) const {
  btVector3 inertia(0, 0, 0);
  if (e.compound)
    e.compound->calculateLocalInertia(mass, inertia);
  else
    inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a body without colliders
  return inertia;
}

void PhysicsWorld::Impl::build_body(ObjectEntry& e) {
  Rigidbody& rb = *e.rb;
  const RigidbodySettings& s = rb.settings();
  btCollisionShape* shape = &empty_shape;
  if (!e.children.empty()) {
    e.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(e.children.size()));
    for (ColliderEntry* c : e.children) {
      // The shape was built already scaled, so just the offset is scaled here: a centre at x = 1
      // under scale 2 lands at 2. Children go in by the order of e.children, so both share one
      // index.
      btTransform local(btQuaternion::getIdentity(), to_bt(scale(e.scale, c->center)));
      e.compound->addChildShape(local, c->shape.get());
    }
    shape = e.compound.get();
  }
  // Bullet treats mass 0 as immovable, which suits a kinematic body; for a dynamic one the floor
  // kMinMass keeps a setting of 0 from freezing it.
  float mass = s.is_kinematic ? 0 : std::max(s.mass, kMinMass);
  btRigidBody::btRigidBodyConstructionInfo info(
      mass, nullptr, shape, s.is_kinematic ? btVector3(0, 0, 0) : inertia_of(e, mass));
  info.m_startWorldTransform = object_transform(e);
  e.body = std::make_unique<btRigidBody>(info);
  btRigidBody& b = *e.body;
  b.setUserPointer(&e);
  b.setUserIndex(kBodyTag);
  // We set each body's gravity ourselves (use_gravity).
  b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  int group = kDynamicGroup, mask = kDynamicMask;
  if (s.is_kinematic) {
    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.forceActivationState(DISABLE_DEACTIVATION);
    group = kKinematicGroup;
    mask = kKinematicMask;
  } else {
    b.setLinearVelocity(to_bt(rb.velocity_));
    b.setAngularVelocity(to_bt(rb.angular_velocity_));
  }
  // Empty group and mask bits match nothing, so a body without solid colliders moves without
  // touching anything.
  if (e.children.empty()) group = mask = 0;
  world.addRigidBody(&b, group, mask);
  apply_settings(e, s);
  e.settings = s;
  rb.bullet_body_ = &b;
  for (ColliderEntry* c : e.children) c->collider->set_bullet_object(&b);
}

void PhysicsWorld::Impl::apply_settings(ObjectEntry& e, const RigidbodySettings& s) {
  btRigidBody& b = *e.body;
  if (!s.is_kinematic) {
    float mass = std::max(s.mass, kMinMass);
    b.setMassProps(mass, inertia_of(e, mass));
    b.updateInertiaTensor();
    b.setAngularFactor(s.freeze_rotation ? 0 : 1);
    // A zero angular factor blocks new spin but leaves the present one, which is cleared here.
    if (s.freeze_rotation) b.setAngularVelocity(btVector3(0, 0, 0));
    // After the mass: Bullet keeps gravity as a force.
    b.setGravity(s.use_gravity ? to_bt(gravity) : btVector3(0, 0, 0));
  }
  b.setDamping(s.linear_damping, kAngularDamping);
  b.setFriction(s.friction);
  b.activate(true);
}

void PhysicsWorld::Impl::move(ObjectEntry& e, Vec3 p, Quat r) {
  changed();
  e.pos = p;
  e.rot = r;
  for (ColliderEntry* c : e.colliders) {
    if (!c->own) continue;
    // Bodies are woken at the old box and again at the new one: first those that rested on the
    // collider, then those it arrives among.
    wake_around(*c->own);
    c->own->setWorldTransform(collider_transform(e, *c));
    world.updateSingleAabb(c->own.get());
    wake_around(*c->own);
  }
  if (!e.body) return;
  btTransform t = object_transform(e);
  e.body->setWorldTransform(t);
  // A kinematic body keeps its old interpolation transform, from which Bullet derives the velocity
  // of the move.
  if (!e.body->isKinematicObject()) {
    // Teleported: no sweep from the old place.
    e.body->setInterpolationWorldTransform(t);
    e.body->activate(true);
    e.settled = false;
  }
  world.updateSingleAabb(e.body.get());
}

void PhysicsWorld::Impl::refresh_watch() {
  watch.clear();
  for (ObjectEntry* e : objects)
    for (const ColliderEntry* c : e->colliders)
      watch.push_back({c->collider, e, c->dims, c->center, c->collider->layer, c->trigger});
  watch_stale = false;
}

// Layers play no part in the shapes or groups built here, so a new layer is reported through
// changed() without a rebuild.
void PhysicsWorld::Impl::check_layers() {
  if (watch_stale) refresh_watch();
  for (ShapeWatch& w : watch)
    if (w.collider->layer != w.layer) {
      w.layer = w.collider->layer;
      changed();
    }
}

// Carries scene changes to Bullet. The first loops flag entries whose shape values or kinematic
// state differ; the last one rebuilds flagged or rescaled objects and moves those where just the
// pose changed. Other body settings are applied in place.
void PhysicsWorld::Impl::sync() {
  if (watch_stale) refresh_watch();
  for (ShapeWatch& w : watch) {
    const Collider& col = *w.collider;
    if (col.shape_dimensions() != w.dims || col.center != w.center || col.is_trigger != w.trigger)
      w.owner->reshape = true;
  }
  check_layers();
  for (ObjectEntry* entry : with_body) {
    ObjectEntry& e = *entry;
    if (!e.body) continue;
    const RigidbodySettings& now = e.rb->settings();
    if (now.is_kinematic != e.settings.is_kinematic) {
      e.reshape = true;
    } else if (now != e.settings) {
      apply_settings(e, now);
      e.settings = now;
    }
  }
  for (ObjectEntry* entry : objects) {
    ObjectEntry& e = *entry;
    const SceneObject& o = *e.object;
    const bool moved = o.transform_stamp() != e.stamp;
    if (!moved && !e.reshape) continue;
    if (e.reshape || o.lossy_scale() != e.scale) {
      build(e);
      continue;
    }
    e.stamp = o.transform_stamp();
    Vec3 p = o.position();
    Quat r = o.rotation();
    if (p != e.pos || r != e.rot) move(e, p, r);
  }
}

void PhysicsWorld::Impl::apply_forces() {
  for (ObjectEntry* e : with_body) {
    Vec3& force = e->rb->force_;
    // A zero force is not passed on, as doing so would wake a sleeping body. The stored force is
    // cleared in either case, so one set on a kinematic body is lost.
    if (e->body && !e->settings.is_kinematic && force != Vec3{}) {
      e->body->applyCentralForce(to_bt(force));
      e->body->activate(true);
    }
    force = {};
  }
}

void PhysicsWorld::Impl::write_back() {
  for (ObjectEntry* entry : with_body) {
    ObjectEntry& e = *entry;
    if (!e.body || e.settings.is_kinematic) continue;
    bool active = e.body->isActive();
    // A body that has just fallen asleep is written once more; after that `settled` skips it until
    // it is active again.
    if (!active && e.settled) continue;
    e.settled = !active;
    const btTransform& t = e.body->getWorldTransform();
    SceneObject& o = *e.object;
    o.set_position(from_bt(t.getOrigin()));
    o.set_rotation(from_bt(t.getRotation()));
    // Read back: the object's own arithmetic decides what "unchanged" is.
    e.stamp = o.transform_stamp();
    const Vec3 was_at = e.pos;
    const Quat was_turned = e.rot;
    e.pos = o.position();
    e.rot = o.rotation();
    if (e.pos != was_at || e.rot != was_turned) changed();
    // Bullet refreshes boxes before it steps; rays come after.
    world.updateSingleAabb(e.body.get());
    for (ColliderEntry* c : e.colliders) {
      // Own objects of an entry with a body are its triggers. They are not part of the compound,
      // so they are moved along by hand.
      if (!c->own) continue;
      c->own->setWorldTransform(collider_transform(e, *c));
      world.updateSingleAabb(c->own.get());
    }
  }
}

// A body that is no longer live is removed, a known one is marked dirty, and a new one takes its
// object's entry unless another body already holds it.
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
  m.with_body.push_back(&e);
  m.mark_dirty(e);
}

void PhysicsWorld::remove_body(Rigidbody& body) {
  Impl& m = *impl_;
  body.world_ = nullptr;
  auto it = m.bodies.find(&body);
  if (it == m.bodies.end()) return;
  ObjectEntry& e = *it->second;
  m.bodies.erase(it);
  std::erase(m.with_body, &e);
  // Runs while e.rb is still set, so that teardown() can save the velocities to it.
  m.teardown(e);
  e.rb = nullptr;
  body.bullet_body_ = nullptr;
  m.drop_or_rebuild(e);
}

}  // namespace ph

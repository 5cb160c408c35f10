#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/physics/physics_world_impl.hpp"

namespace ph {

PhysicsWorld::Impl::Impl() {
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(to_bt(gravity));
  // Static boxes never move by themselves; we update the ones we move.
  world.setForceUpdateAllAabbs(false);
  // Bullet reshuffles its tree of still boxes a little every step, which
  // undoes the rebuild below and slows rays; still boxes need none of it.
  broadphase.m_fupdates = 0;
}

PhysicsWorld::Impl::~Impl() {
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

ObjectEntry& PhysicsWorld::Impl::entry_for(SceneObject& o) {
  auto& owned = by_object[&o];
  if (!owned) {
    owned = std::make_unique<ObjectEntry>();
    owned->object = &o;
    owned->slot = objects.size();
    objects.push_back(owned.get());
  }
  return *owned;
}

void PhysicsWorld::Impl::drop_or_rebuild(ObjectEntry& e) {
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

void PhysicsWorld::Impl::flush() {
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
    changed();
    optimize_countdown = kOptimizeAfterSteps;
  }
}

PhysicsWorld::PhysicsWorld(Scene& /*scene*/) : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::of(Scene& scene) {
  if (auto* w = scene.system<PhysicsWorld>()) return *w;
  return scene.add_system(std::make_unique<PhysicsWorld>(scene));
}

Vec3 PhysicsWorld::gravity() const {
  return impl_->gravity;
}

void PhysicsWorld::set_gravity(Vec3 g) {
  impl_->gravity = g;
  impl_->world.setGravity(to_bt(g));
  for (ObjectEntry* e : impl_->objects) {
    if (!e->body || e->settings.is_kinematic || !e->settings.use_gravity) continue;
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
  // The list is lent out for the calls and handed back with its room.
  std::vector<ContactEvent> events;
  events.swap(m.events);
  events.clear();
  m.collect_contacts(events);
  m.deliver(events);
  events.swap(m.events);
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
  m.watch_stale = true;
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
  m.watch_stale = true;
  m.drop_or_rebuild(e);
}

}  // namespace ph

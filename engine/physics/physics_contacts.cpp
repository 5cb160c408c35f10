// Contacts: new touching pairs after a step become enter calls on the
// scripts of both objects.
#include <algorithm>
#include <vector>

#include "engine/core/script.hpp"
#include "engine/physics/physics_world_impl.hpp"

namespace ph {

// Appends to `found` the pairs that touch now but did not after the last call. Because `touching`
// is replaced each time, a pair that parts and meets again is reported again.
void PhysicsWorld::Impl::collect_contacts(std::vector<ContactEvent>& found) {
  now_touching.clear();
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // Bullet keeps points whose shapes are still slightly apart; a gap above kContactDistance
      // does not count as touching.
      if (pt.getDistance() > kContactDistance) continue;
      ColliderEntry* a = collider_of(m->getBody0(), pt.m_index0);
      ColliderEntry* b = collider_of(m->getBody1(), pt.m_index1);
      if (!a || !b || a->owner == b->owner) continue;
      // The lower serial goes first, so 7 and 3 give {3, 7} whichever body Bullet lists first.
      PairKey key =
          a->serial < b->serial ? PairKey{a->serial, b->serial} : PairKey{b->serial, a->serial};
      if (std::find(now_touching.begin(), now_touching.end(), key) != now_touching.end()) continue;
      now_touching.push_back(key);
      if (std::find(touching.begin(), touching.end(), key) == touching.end())
        found.push_back({a->collider, a->serial, b->collider, b->serial, a->trigger || b->trigger});
    }
  }
  touching.swap(now_touching);
}

// Scripts called here may destroy a collider or change the component list, so the loop goes by
// index and checks both serials again before each call.
void PhysicsWorld::Impl::notify(Collider* self, std::uint64_t self_serial, Collider* other,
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

// Works from a finished list, so no script is called while collect_contacts() walks Bullet's
// manifolds.
void PhysicsWorld::Impl::deliver(const std::vector<ContactEvent>& found) {
  for (const ContactEvent& ev : found) {
    notify(ev.a, ev.a_serial, ev.b, ev.b_serial, ev.trigger);
    notify(ev.b, ev.b_serial, ev.a, ev.a_serial, ev.trigger);
  }
}

// Counts broadphase pairs, that is overlapping boxes and not real contacts, of a trigger with a
// collider whose object has no rigid body. The user index is tested before each cast, since a
// body's user pointer is an ObjectEntry. Two bodyless triggers count once.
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

}  // namespace ph

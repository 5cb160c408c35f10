// Ray casts: the closest hit along a ray, on the layers asked for.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world_impl.hpp"

namespace ph {
namespace {

// Closest hit among colliders on the layers of the mask.
struct RayCallback : btCollisionWorld::RayResultCallback {
  RayCallback(const btVector3& ray_from, const btVector3& ray_to, std::uint32_t layer_mask,
              int groups)
      : from(ray_from), delta(ray_to - ray_from), mask(layer_mask), group_mask(groups) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_collisionFilterGroup == 0) return false;  // a body without colliders
    if (!(proxy->m_collisionFilterGroup & group_mask)) return false;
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
  int group_mask;
  ColliderEntry* hit = nullptr;
  btVector3 normal{0, 0, 0};
};

std::optional<RaycastHit> cast_in(PhysicsWorld::Impl& impl, Vec3 origin, Vec3 dir,
                                  float max_distance, std::uint32_t layer_mask, int groups) {
  float len = std::min(max_distance, kMaxRayLength);
  btVector3 from = to_bt(origin);
  btVector3 to = to_bt(origin + dir * len);
  RayCallback cb(from, to, layer_mask, groups);
  impl.world.rayTest(from, to, cb);
  if (!cb.hit) return std::nullopt;
  RaycastHit hit;
  hit.collider = cb.hit->collider;
  hit.distance = static_cast<float>(cb.m_closestHitFraction) * len;
  hit.point = origin + dir * hit.distance;
  hit.normal = normalized(from_bt(cb.normal));
  return hit;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float max_distance,
                                                std::uint32_t layer_mask) const {
  Vec3 dir = normalized(ray.direction);
  if (!(max_distance > 0) || dir == Vec3{} || !finite(ray.origin) || !finite(dir))
    return std::nullopt;
  Impl& m = *impl_;
  m.flush();
  for (const RayMemo& memo : m.rays) {
    if (memo.version != m.version || memo.origin != ray.origin || memo.direction != dir ||
        memo.max_distance != max_distance || memo.mask != layer_mask)
      continue;
    // Layers are plain fields a script may have set since the last step;
    // a fresh ray reads them anyway, a remembered one checks them first.
    m.check_layers();
    if (memo.version == m.version) return memo.hit;
    break;
  }
  RayMemo& memo = m.rays[m.next_ray];
  m.next_ray = (m.next_ray + 1) % Impl::kRayMemos;
  memo = {m.version,    ray.origin, dir,
          max_distance, layer_mask, cast(ray.origin, dir, max_distance, layer_mask)};
  return memo.hit;
}

std::optional<RaycastHit> PhysicsWorld::cast(Vec3 origin, Vec3 dir, float max_distance,
                                             std::uint32_t layer_mask) const {
  return cast_in(*impl_, origin, dir, max_distance, layer_mask, ~0);
}

// Rare (scenario queries): not remembered.
std::optional<RaycastHit> PhysicsWorld::raycast_static(const Ray& ray, float max_distance,
                                                       std::uint32_t layer_mask) const {
  Vec3 dir = normalized(ray.direction);
  if (!(max_distance > 0) || dir == Vec3{} || !finite(ray.origin) || !finite(dir))
    return std::nullopt;
  impl_->flush();
  return cast_in(*impl_, ray.origin, dir, max_distance, layer_mask, kStaticGroup);
}

}  // namespace ph

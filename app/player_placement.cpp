/*
 * Works out where the player can stand to see and reach an object, and moves him there.
 * find_placement samples rings of points around the object's collider, drops each one to the floor
 * with a ray, and throws out spots that are blocked, off the navigation mesh, too far away or
 * inside the collider. Of the rest it takes the first with a clear view from the eyes, nearest
 * ring first. place_player applies such a result without checking it again.
 */
#include "app/player_placement.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/first_person_controller.hpp"

namespace ph::app {
namespace {

// The object's first collider that is on, else its first one.
const Collider* first_collider(const SceneObject& o) {
  // A collider that is off still has a centre to aim at, so the first of these is kept as a
  // fallback. Null means the object has no collider.
  const Collider* any = nullptr;
  for (const auto& c : o.components()) {
    auto* col = dynamic_cast<const Collider*>(c.get());
    if (!col) continue;
    if (col->live()) return col;
    if (!any) any = col;
  }
  return any;
}

// Distance from `p` to the collider's surface (0 inside).
float distance_to(const Collider& c, Vec3 p) {
  Vec3 centre = c.world_center();
  Vec3 s = c.object().lossy_scale();
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    Quat r = c.world_rotation();
    // Undoing the box's rotation lets each axis be clamped alone: with half sizes of 1, a local
    // offset of (3, 0.5, 0) leaves (2, 0, 0), a distance of 2. Scale is taken without its sign,
    // since mirroring does not change the size.
    Vec3 local = r.conjugate().rotate(p - centre);
    Vec3 half = ph::scale(box->size, {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}) * 0.5f;
    Vec3 out{std::max(0.0f, std::fabs(local.x) - half.x),
             std::max(0.0f, std::fabs(local.y) - half.y),
             std::max(0.0f, std::fabs(local.z) - half.z)};
    return length(out);
  }
  if (auto* sphere = dynamic_cast<const SphereCollider*>(&c))
    return std::max(0.0f, distance(p, centre) - sphere->radius * std::fabs(s.x));
  if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
    // `half` is half the straight middle part: height 2 and radius 0.5 give 0.5 at scale 1. Beside
    // that part q.y becomes 0 and only the sideways distance counts.
    float half = std::max(0.0f, cap->height * 0.5f - cap->radius) * std::fabs(s.y);
    Vec3 q = p - centre;
    q.y = std::max(0.0f, std::fabs(q.y) - half);
    return std::max(0.0f, length(q) - cap->radius * std::fabs(s.x));
  }
  return distance(p, centre);
}

}  // namespace

Vec3 aim_point(const SceneObject& target) {
  if (const Collider* c = first_collider(target)) return c->world_center();
  return target.position();
}

std::optional<Placement> find_placement(Scene& scene, const FirstPersonController& player,
                                        const SceneObject& target, float reach, std::string& why) {
  const Collider* collider = first_collider(target);
  if (!collider) {
    why = "\"" + target.path() + "\" has no collider";
    return std::nullopt;
  }
  if (!target.active_in_scene()) {
    why = "\"" + target.path() + "\" is not active in the scene";
    return std::nullopt;
  }
  PhysicsWorld& physics = PhysicsWorld::of(scene);
  const NavMesh* mesh = Navigation::of(scene).mesh();
  Vec3 aim = collider->world_center();
  float eye_height = player.camera ? player.camera->local_position().y : 1.6f;
  // The floor under the object: the first walkable level at or below it.
  std::vector<float> floors;
  for (float dy : {0.0f, -1.0f, -2.0f, -3.0f}) floors.push_back(aim.y + dy);

  struct Candidate {
    Vec3 feet;
    float score;
  };
  std::vector<Candidate> candidates;
  // Five rings of 24 points, 15 degrees apart, make 120 probes. The ring's radius becomes the
  // score, and lower is better.
  for (float radius : {0.7f, 1.0f, 1.3f, 1.6f, 1.9f}) {
    for (int i = 0; i < 24; ++i) {
      float a = static_cast<float>(i) * 2 * kPi / 24;
      Vec3 probe{aim.x + radius * std::sin(a), 0, aim.z + radius * std::cos(a)};
      // Drop onto the floor below, starting at the object's height.
      Ray down{{probe.x, aim.y + 0.5f, probe.z}, {0, -1, 0}};
      // The ray starts 0.5 above the aim point, so it finds floors down to 4 units below it. The
      // target's own top is no floor to stand on.
      auto hit = physics.raycast(down, 4.5f);
      if (!hit || hit->collider->is_trigger || &hit->collider->object() == &target) continue;
      Vec3 feet = hit->point;
      // Nothing (a table, a bed) may stand in the player's place.
      Ray column{feet + Vec3{0, 1.9f, 0}, {0, -1, 0}};
      // On a free spot this ray meets the floor itself, and the 0.15 margin lets small bumps pass;
      // a surface 0.4 above the feet rejects the spot.
      auto top = physics.raycast(column, 2.0f);
      if (top && top->point.y > feet.y + 0.15f) continue;
      if (mesh) {
        auto on_mesh = mesh->nearest_point(feet, {0.3f, 0.5f, 0.3f});
        if (!on_mesh || distance(*on_mesh, feet) > 0.35f) continue;
        feet = *on_mesh;
      }
      float near_feet = distance_to(*collider, feet);
      float near_chest = distance_to(*collider, feet + Vec3{0, 1, 0});
      // Feet or chest within reach is enough, so low and high objects can both be served.
      if (near_feet > reach && near_chest > reach) continue;
      if (near_feet <= 0 || near_chest <= 0) continue;  // not inside it
      candidates.push_back({feet, radius});
    }
  }
  if (candidates.empty()) {
    why = "no walkable spot within " + std::to_string(reach).substr(0, 3) + " units of \"" +
          target.path() + "\"";
    return std::nullopt;
  }
  // A stable sort keeps the scan order within a ring, so ties do not change the choice between
  // runs.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
  for (const auto& c : candidates) {
    Vec3 eye = c.feet + Vec3{0, eye_height, 0};
    Vec3 to = aim - eye;
    float dist = length(to);
    if (dist > 2.9f) continue;  // the action ray reaches 3 units
    // The object's own layer counts, so an exit on the ignore-rays layer is seen.
    std::uint32_t layers = kDefaultRayLayers | (1u << (collider->layer & 31));
    // A live target must be the first thing hit. For a collider that is off, the view is clear if
    // nothing is hit more than 0.3 short of the aim point: at a distance of 2, a hit at 1.8 passes
    // and one at 1.5 does not.
    auto hit = physics.raycast({eye, normalized(to)}, dist + 0.5f, layers);
    bool seen = collider->live() ? hit && &hit->collider->object() == &target
                                 : !hit || hit->distance >= dist - 0.3f;  // nothing in between
    if (seen) return Placement{c.feet + Vec3{0, 0.05f, 0}, aim};
  }
  why = "no spot near \"" + target.path() + "\" has a clear view of it";
  return std::nullopt;
}

void place_player(FirstPersonController& player, const Placement& at) {
  SceneObject& body = player.object();
  // The body moves before the player turns, because the direction to the aim point depends on
  // where he stands.
  body.set_position(at.feet);
  if (auto* rb = body.get<Rigidbody>()) rb->put_to_rest();
  player.look_at(at.aim_at);
}

}  // namespace ph::app

// A step of the chain begins: which copy of its target to go to, and from where.
#include "app/autoplay_bot.hpp"

#include <algorithm>

#include "engine/nav/nav_mesh.hpp"
#include "engine/physics/collider.hpp"
#include "engine/platform/first_person_controller.hpp"
#include "game/stage/mission_book.hpp"

namespace ph::app {
namespace {

// Flat distance from `p` to the footprint of the object's first live collider.
float footprint_gap(const SceneObject& o, Vec3 p) {
  for (const auto& c : o.components()) {
    auto* col = dynamic_cast<const Collider*>(c.get());
    if (!col || !col->live()) continue;
    Vec3 centre = col->world_center();
    if (auto* box = dynamic_cast<const BoxCollider*>(col)) {
      Vec3 local = col->world_rotation().conjugate().rotate(p - centre);
      Vec3 half = scale(box->size, o.lossy_scale()) * 0.5f;
      float dx = std::max(0.0f, std::fabs(local.x) - std::fabs(half.x));
      float dz = std::max(0.0f, std::fabs(local.z) - std::fabs(half.z));
      return std::hypot(dx, dz);
    }
    return flat_distance(centre, p);
  }
  return flat_distance(o.position(), p);
}

}  // namespace

void Autoplay::Bot::choose() {
  std::vector<std::string_view> names;
  for (const game::TargetRow& row : game::missions().all_targets())
    if (row.code == code())
      for (const auto& n : row.names)
        if (!n.empty()) names.push_back(n);
  // Of several copies (three hammers), the nearest one a path reaches.
  SceneObject* best = nullptr;
  Placement best_spot;
  float best_length = std::numeric_limits<float>::infinity();
  std::string why;
  for (const auto& o : scene().objects()) {
    if (!o->active_in_scene() || std::find(names.begin(), names.end(), o->name()) == names.end())
      continue;
    std::string no_spot;
    auto spot = find_placement(scene(), *player_, *o, 2.0f, no_spot);
    if (!spot) {
      why = no_spot;
      continue;
    }
    auto length = mesh_->path_length(feet(), spot->feet);
    if (!length) {
      why = "no path from the player to \"" + o->path() + "\"";
      continue;
    }
    if (*length < best_length) {
      best = o.get();
      best_spot = *spot;
      best_length = *length;
    }
  }
  if (!best) {
    if (phase_time() < 3) return;  // a step may bring its next object a moment later
    if (why.empty()) {
      why = "no active object named";
      for (auto n : names) why += " \"" + std::string(n) + "\"";
    }
    fail(why);
    return;
  }
  target_ = best;
  target_name_ = best->name();
  spot_ = best_spot;
  closer_tried_ = false;
  if (!plan(spot_.feet, kSpotReached)) {
    fail("no path from the player to \"" + target_->path() + "\"");
    return;
  }
  keep_off_the_target();
  route_.look = aim_point(*target_);
  enter(Phase::walk);
}

// A thing on the floor is acted on from a little way off: a step may put
// something right there (stage 14 sets the cage down at the mouse).
void Autoplay::Bot::keep_off_the_target() {
  Vec3 aim = aim_point(*target_);
  float gap = footprint_gap(*target_, spot_.feet);
  if (aim.y - spot_.feet.y > 0.6f || gap >= kFloorRoom) return;
  std::vector<Vec3> candidates;
  // Straight out from the thing...
  Vec3 out = flat(spot_.feet - aim);
  if (length(out) > 1e-3f) {
    out = normalized(out);
    for (float more = kFloorRoom - gap + 0.05f; more < 1.2f; more += 0.15f)
      candidates.push_back(spot_.feet + out * more);
  }
  // ...or back along the path, a stride at a time.
  const auto& corners = route_.corners;
  for (float back = 0.1f; back <= 1.5f && corners.size() >= 2; back += 0.1f) {
    float left = back;
    for (std::size_t i = corners.size() - 1; i > 0; --i) {
      float seg = distance(corners[i - 1], corners[i]);
      if (seg >= left) {
        candidates.push_back(corners[i] + (corners[i - 1] - corners[i]) * (left / seg));
        break;
      }
      left -= seg;
    }
  }
  const NavMesh* mesh = bump_mesh_ ? bump_mesh_.get() : mesh_;
  for (Vec3 q : candidates) {
    auto on = mesh->nearest_point(q, {0.15f, 0.5f, 0.15f});
    if (!on || footprint_gap(*target_, *on) < kFloorRoom || !sees_from(*on, *target_, aim))
      continue;
    if (!plan(*on, kSpotReached)) continue;
    spot_.feet = *on;
    return;
  }
  plan(spot_.feet, kSpotReached);  // none better: the spot as it was
}

}  // namespace ph::app

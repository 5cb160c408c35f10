// Walking a path with the stick, noticing being held up, and finding a way round.
#include "app/autoplay_bot.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/first_person_controller.hpp"

namespace ph::app {
namespace {

// The bot threads between props closer than the teacher needs to: a finer
// grid than the scene's, in tiles of 6.4 m, a room or two each.
constexpr float kBumpCellSize = 0.1f;
constexpr int kBumpTileCells = 64;

}  // namespace

bool Autoplay::Bot::plan(Vec3 goal, float arrive) {
  route_.goal = goal;
  route_.arrive = arrive;
  route_.corners.clear();
  route_.next = 1;
  route_.window_left = std::numeric_limits<float>::infinity();
  route_.window_at = route_.still_since = now();
  route_.best_place = feet();
  if (bump_mesh_) {
    // Snapped near the floor the goal stands on, not onto the top of a prop beside it.
    auto near = bump_mesh_->nearest_point(goal, {1.0f, 0.4f, 1.0f});
    if (near && bump_mesh_->find_path(feet(), *near, route_.corners)) {
      // The capsule gets a little nearer to things than the mesh allows for.
      if (flat_distance(*near, goal) > 0.05f) route_.corners.push_back(goal);
      return true;
    }
    log_debug("autoplay: no way round the obstacles to ", goal.x, " ", goal.y, " ", goal.z);
  }
  return mesh_->find_path(feet(), goal, route_.corners);
}

void Autoplay::Bot::build_bump_mesh() {
  NavGeometry geometry;
  for (const auto& o : scene().objects()) {
    if (!o->active_in_scene()) continue;
    // A closed door is for the door handling to open, not to walk round.
    if (o->name() == "door0" && !open_door(*o)) continue;
    if (o->tag() == "Enemy" && settings_.freeze_teacher) {
      // She stands still where she was frozen, and touching her ends the stage.
      if (auto* body = o->get<CapsuleCollider>(); body && body->live()) {
        float r = body->radius + kTeacherBerth;
        for (float turn : {0.0f, 45.0f})  // an octagon round her
          geometry.add_box(body->world_center(), {r, body->height / 2, r},
                           Quat::euler({0, turn, 0}));
      }
    }
    for (const auto& c : o->components()) {
      auto* box = dynamic_cast<const BoxCollider*>(c.get());
      if (!box || !box->live() || box->is_trigger || box->attached_rigidbody()) continue;
      Vec3 size = scale(box->size, o->lossy_scale());
      geometry.add_box(box->world_center(),
                       {std::fabs(size.x) / 2, std::fabs(size.y) / 2, std::fabs(size.z) / 2},
                       box->world_rotation());
    }
  }
  NavBuildSettings settings = Navigation::of(scene()).settings;
  settings.agent_height = 1.8f;  // the player's capsule
  settings.cell_size = kBumpCellSize;
  // In tiles: most of the house is as it was when the mesh was last made (in
  // this stage or another), so only the tiles round what changed are built.
  std::string error;
  bump_mesh_ = NavMesh::build_tiled(geometry, settings, kBumpTileCells, error);
  bump_mesh_built_ = now();
  if (!bump_mesh_) log_warn("autoplay: no mesh of what the player bumps into: ", error);
}

float Autoplay::Bot::distance_left() const {
  if (route_.next >= route_.corners.size()) return 0;
  float left = flat_distance(feet(), route_.corners[route_.next]);
  for (std::size_t i = route_.next + 1; i < route_.corners.size(); ++i)
    left += distance(route_.corners[i - 1], route_.corners[i]);
  return left;
}

Autoplay::Bot::Walked Autoplay::Bot::walk() {
  Input& in = engine_.input();
  Quat facing = player_->object().rotation();
  Vec3 right = normalized(flat(facing.right()));
  Vec3 forward = normalized(flat(facing.forward()));
  if (now() < route_.back_off_until) {
    Vec3 back = flat(route_.back_to - feet());
    if (length(back) > 0.15f) {
      back = normalized(back);
      in.set_move({dot(back, right), dot(back, forward)});
      return Walked::moving;
    }
    route_.back_off_until = now();
  }
  float pushed_before = route_.pushed;
  route_.pushed = 0;
  if (route_.back_off_until > 0) {
    route_.back_off_until = -1;
    if (!replan()) route_.corners.clear();  // off the mesh for a moment
  }
  if (route_.corners.empty() && !replan()) return Walked::moving;

  auto& corners = route_.corners;
  Vec3 at = feet();
  while (route_.next < corners.size()) {
    bool last = route_.next + 1 == corners.size();
    Vec3 c = corners[route_.next];
    // Round the frozen teacher the corners are taken closely: touching her ends the stage.
    float near = last ? route_.arrive : near_teacher(c) ? 0.15f : kCornerReached;
    if (flat_distance(at, c) > near || std::fabs(c.y - at.y) > 1.0f) break;
    ++route_.next;
  }
  if (route_.next >= corners.size()) return Walked::arrived;

  // Held up: pushing the stick without moving, or moving without getting nearer.
  float left = distance_left();
  auto* body = player_->object().get<Rigidbody>();
  float speed_now = body ? length(flat(body->velocity())) : 0.0f;
  if (speed_now > 0.3f || pushed_before < 0.4f) route_.still_since = now();
  bool nearer = left < route_.window_left - 0.25f;
  bool no_progress = !nearer && now() - route_.window_at > kStuckAfter;
  if (nearer || no_progress) {
    if (nearer) route_.best_place = at;
    route_.window_left = left;
    route_.window_at = now();
  }
  if (no_progress || now() - route_.still_since > kStillAfter) {
    log_debug("autoplay: held up at ", at.x, " ", at.y, " ", at.z, ", ", left, " m from ",
              route_.goal.x, " ", route_.goal.y, " ", route_.goal.z);
    route_.window_at = route_.still_since = now();
    // Right beside the goal, or with the thing in sight and reach, is as good as there.
    if (flat_distance(at, route_.goal) < 0.6f && route_.arrive >= kSpotReached)
      return Walked::arrived;
    if (route_.look && target_ && sees_from(at, *target_, *route_.look)) return Walked::arrived;
    return Walked::stuck;
  }

  Vec3 c = corners[route_.next];
  Vec3 to = flat(c - at);
  float d = length(to);
  Vec3 dir = d > 1e-4f ? to * (1 / d) : Vec3{};
  bool last = route_.next + 1 == corners.size();
  // The eyes go down the path, or onto the thing to act on for the last stretch.
  if (route_.look && left < 2.0f)
    turn_toward(*route_.look);
  else
    turn_to(yaw_of(to), 0);
  float speed = 1;
  if (last) {
    speed = std::clamp(d / 0.6f, 0.2f, 1.0f);
  } else if (d < 0.8f) {
    // Easing off into a corner where the path turns sharply.
    Vec3 out = flat(corners[route_.next + 1] - c);
    if (length(out) > 1e-3f && dot(normalized(out), dir) < 0.5f) speed = 0.6f;
  }
  if (near_teacher(at)) speed = std::min(speed, 0.5f);  // carefully past her
  // The stick is held toward the corner, whichever way the player faces.
  in.set_move({dot(dir, right) * speed, dot(dir, forward) * speed});
  route_.pushed = speed;
  if (route_.jump && speed >= 0.5f && step_up_ahead(dir, 1.2f)) {
    in.press_jump();
    route_.jump = false;
  }
  return Walked::moving;
}

bool Autoplay::Bot::walk_on() {
  Walked w = walk();
  if (w == Walked::stuck) on_stuck();
  return w == Walked::arrived;
}

bool Autoplay::Bot::step_up_ahead(Vec3 heading, float run_up) {
  if (!player_->grounded()) return false;
  auto* body = player_->object().get<Rigidbody>();
  if (!body || length(flat(body->velocity())) < run_up) return false;
  Vec3 at = feet();
  Vec3 ahead = at + heading * 0.6f;
  auto hit = PhysicsWorld::of(scene()).raycast({ahead + Vec3{0, 1.2f, 0}, {0, -1, 0}}, 1.3f);
  if (!hit || hit->collider->is_trigger) return false;
  // Higher than the stairs rise over a stride, lower than a table.
  float rise = hit->point.y - at.y;
  return rise > 0.22f && rise < 0.9f;
}

bool Autoplay::Bot::near_teacher(Vec3 p) {
  SceneObject* teacher = scene().find_with_tag("Enemy");
  return teacher && settings_.freeze_teacher && flat_distance(teacher->position(), p) < 1.5f &&
         std::fabs(teacher->position().y - p.y) < 1.5f;
}

void Autoplay::Bot::on_stuck() {
  if (SceneObject* d = door_ahead()) {
    door_ = d;
    door_pressed_ = false;
    // Out of the teacher's way, the door opened, the bot goes on keeping out of her way.
    door_for_evasion_ = evasion_ != Evasion::none;
    resume_ = door_for_evasion_ && phase_ == Phase::door ? Phase::walk : phase_;
    enter(Phase::door);
    return;
  }
  // Something the game's mesh leaves out (an open door leaf, a prop) is in
  // the way, or a riser the capsule does not walk onto: back, then a run-up.
  if (now() - bump_mesh_built_ > 3) build_bump_mesh();
  if (route_.next < route_.corners.size()) {
    Vec3 heading = flat(route_.corners[route_.next] - feet());
    if (length(heading) > 1e-3f && step_up_ahead(normalized(heading), 0)) route_.jump = true;
  }
  // Back the way the player came, which was clear: where he last got nearer,
  // else the corner before, else straight back; not into the teacher.
  Vec3 at = feet();
  Vec3 back = route_.best_place;
  if (flat_distance(back, at) < 0.3f && route_.next >= 1 && route_.next - 1 < route_.corners.size())
    back = route_.corners[route_.next - 1];
  if (flat_distance(back, at) < 0.3f)
    back = at - normalized(flat(player_->object().forward())) * 0.6f;
  if (near_teacher(back)) back = at;
  route_.back_to = back;
  route_.back_off_until = now() + 0.5;
}

}  // namespace ph::app

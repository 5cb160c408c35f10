// Keeping out of the teacher's way with what a player has: her marker on the
// mini-map (and how it moves), the HUD's word for how aware she is, and her
// face when she is in plain view. Near her the bot sneaks, so only her eyes
// matter. It waits where she cannot see while the way on comes into her
// sight, slips off to a spot out of her line when she could see it soon or
// grows suspicious, and runs for a far corner when she chases.
#include <algorithm>
#include <array>

#include "app/autoplay_bot.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/ui/text_label.hpp"
#include "game/characters/teacher_ai.hpp"

namespace ph::app {
namespace {
constexpr float kSneakWithin = 7.5f;     // metres: beyond her hearing, with room to spare
constexpr float kSightRange = 13.5f;     // a little past how far she sees
constexpr float kEyeHeight = 1.6f;       // hers
constexpr float kLookedAt = 1.0f;        // the height on the player she looks for
constexpr float kConeCos = 0.26f;        // her cone, and a margin for her turning as she walks
constexpr float kTurnsNear = 9.0f;       // metres: near enough for her to turn and see first
constexpr float kTurnsOnWay = 6.0f;      // the same, for where she will be
constexpr float kClosingIn = 6.0f;       // metres: she walks this way, nearer than this
constexpr float kStairsHers = 12.0f;     // metres round the stairs she walks onto a floor
constexpr float kRun = 4.0f;             // the player's running speed
constexpr float kHerRun = 3.3f;          // how fast her marker moves when she chases
constexpr float kExitBerth = 4.0f;       // metres the way out keeps from her
constexpr float kExitMargin = 2.5f;      // seconds to spare on the way out
constexpr float kExitPace = 3.5f;        // metres a second on the way out, sneaking near her
constexpr float kExitClear = 7.0f;       // metres from her the way out is clear of her
constexpr float kNearCost = 3.0f;        // a metre of the way out walked a metre nearer her
constexpr float kExitDetour = 14.0f;     // metres longer the way out by another door may be
constexpr float kComingFor = 12.0f;      // metres of her way here a hiding spot keeps out of
constexpr float kComingShort = 5.0f;     // metres short of the player that stretch ends
constexpr float kComingStep = 1.5f;      // metres between the places on it looked from
constexpr float kComingCost = 1.0f;      // of each of them seeing a hiding spot
constexpr float kTooNear = 3.5f;         // metres: whichever way she walks
constexpr float kWallAhead = 2.5f;       // metres to a wall ahead of her: she turns there
constexpr float kHerWalk = 1.6f;         // how fast her marker moves on patrol
constexpr float kAhead = 3.5f;           // metres of the way on checked before taking them
constexpr double kTrackFor = 0.6;        // seconds of her marker that give her heading
constexpr double kReplanHide = 0.5;      // seconds between looks for a better hiding spot
constexpr double kCalmBeforeOn = 0.6;    // seconds of calm before going on
constexpr double kClearBeforeOn = 0.8;   // seconds of the way on out of her sight before taking it
constexpr double kMostWaiting = 150.0;   // seconds of waiting a step may take beyond its own limit
constexpr float kBodyRoom = 0.85f;       // metres across the player needs, with a margin
constexpr float kTrailStep = 1.0f;       // metres between the places of her kept
constexpr std::size_t kTrailMost = 600;  // of them
constexpr float kFloorGrid = 1.5f;       // metres between the floor's points
constexpr float kRoundHer = 9.0f;        // metres: the floor she may walk to next
constexpr float kExposureCost = 0.15f;   // of each place seeing a hiding spot
constexpr std::array<float, 4> kAheadTimes{0.8f, 1.6f, 2.4f, 3.2f};

Vec3 flat_unit(Vec3 v) {
  Vec3 f = flat(v);
  float l = length(f);
  return l > 1e-4f ? f * (1 / l) : Vec3{};
}
}  // namespace

// Room for the player to stand: a gap between a low prop and a wall that
// the mesh of what he bumps into leaves open can wedge his body there for good.
bool Autoplay::Bot::roomy(Vec3 spot) {
  const PhysicsWorld& physics = PhysicsWorld::of(scene());
  Vec3 low = spot + Vec3{0, 0.2f, 0};
  auto free_along = [&](Vec3 dir) {
    auto hit = physics.raycast_static({low, dir}, 1.0f);
    return hit && !hit->collider->is_trigger ? hit->distance : 1.0f;
  };
  const float s = std::sqrt(0.5f);
  for (Vec3 dir : {Vec3{1, 0, 0}, Vec3{0, 0, 1}, Vec3{s, 0, s}, Vec3{s, 0, -s}})
    if (free_along(dir) + free_along(dir * -1.0f) < kBodyRoom) return false;
  return true;
}

std::optional<Vec3> Autoplay::Bot::teacher_marker() {
  // Her marker shows while the mini-map does.
  if (!active(scene(), "Gameplay1minmap")) return std::nullopt;
  auto* t = scene().find_component<TeacherAI>();
  if (!t || !t->object().active_in_scene()) return std::nullopt;
  return t->object().position();
}

std::string Autoplay::Bot::teacher_word() {
  SceneObject* o = scene().find("teacherstate label");
  auto* label = o && o->active_in_scene() ? o->get<TextLabel>() : nullptr;
  return label ? label->text : std::string("calm");
}

void Autoplay::Bot::watch(Vec3 her) {
  // A jump of the marker (a story step sets her down elsewhere) starts the track anew.
  if (!track_.empty() && distance(track_.back().where, her) > 2.0f) track_.clear();
  track_.push_back({now(), her});
  while (track_.size() > 2 && now() - track_[1].at >= kTrackFor) track_.erase(track_.begin());
  const Glimpse& first = track_.front();
  double span = now() - first.at;
  her_velocity_ = span > 0.2 ? flat(her - first.where) * static_cast<float>(1 / span) : Vec3{};
  her_climb_ = span > 0.2 ? (her.y - first.where.y) * static_cast<float>(1 / span) : 0.0f;
  // She walks a round: where she has been she comes again.
  bool known = std::any_of(trail_.begin(), trail_.end(),
                           [&](Vec3 t) { return distance(t, her) < kTrailStep; });
  if (!known && trail_.size() < kTrailMost) trail_.push_back(her);
}

void Autoplay::Bot::lay_floor() {
  if (!floor_.empty()) return;
  // The house and its gardens, both floors, on a grid.
  for (float x = -8; x <= 38; x += kFloorGrid)
    for (float z = -12; z <= 24; z += kFloorGrid)
      for (float y : {0.0f, 3.2f}) {
        auto on = mesh_->nearest_point({x, y, z}, {kFloorGrid / 2, 0.6f, kFloorGrid / 2});
        if (on && std::fabs(on->y - y) < 0.6f) floor_.push_back(*on);
      }
}

int Autoplay::Bot::exposure(Vec3 her, Vec3 spot) {
  lay_floor();
  int n = 0;
  for (Vec3 t : trail_)
    if (distance(t, spot) < kSightRange && in_sight_of(t, {}, spot, 0)) ++n;
  for (Vec3 f : floor_) {
    Vec3 off = f - her;
    if (length(off + Vec3{0, off.y, 0}) < kRoundHer && distance(f, spot) < kSightRange &&
        in_sight_of(f, {}, spot, 0))
      ++n;
  }
  return n;
}

std::vector<Vec3> Autoplay::Bot::her_next(Vec3 her) {
  std::vector<Vec3> next{her};
  her_turns_ = false;
  float speed = length(her_velocity_);
  if (speed < 0.4f) return next;  // standing: she may set off any way
  Vec3 dir = her_velocity_ * (1 / speed);
  speed = std::min(speed, kHerWalk * 1.3f);
  // Straight on until a wall, where she must turn.
  Vec3 knee = her + Vec3{0, 0.5f, 0};
  auto wall = PhysicsWorld::of(scene()).raycast_static({knee, dir}, speed * 4);
  float room = wall ? std::max(0.0f, wall->distance - 0.4f) : speed * 4;
  her_turns_ = room < kWallAhead;
  for (float t : kAheadTimes) {
    float go = std::min(speed * t, room);
    if (go < distance(next.back(), her) + 0.3f) break;
    // On the stairs she climbs (or comes down) as she goes.
    float rise = std::clamp(her_climb_ * (go / speed), -her.y, std::max(0.0f, 3.3f - her.y));
    next.push_back(her + dir * go + Vec3{0, rise, 0});
  }
  return next;
}

bool Autoplay::Bot::in_sight_of(Vec3 her, Vec3 look, Vec3 spot, float any_way_within) {
  Vec3 eye = her + Vec3{0, kEyeHeight, 0};
  Vec3 aim = spot + Vec3{0, kLookedAt, 0};
  Vec3 d = aim - eye;
  float len = length(d);
  if (len > kSightRange) return false;
  if (len < 0.3f) return true;
  if (length(look) > 0.5f && flat_distance(eye, aim) > any_way_within &&
      dot(flat_unit(d), look) < kConeCos)
    return false;
  Vec3 dir = d * (1 / len);
  const PhysicsWorld& physics = PhysicsWorld::of(scene());
  Vec3 from = eye;
  float left = len;
  // A trigger volume hides nothing: look on past it.
  for (int i = 0; i < 4 && left > 0.05f; ++i) {
    auto hit = physics.raycast_static({from, dir}, left);
    if (!hit) return true;
    if (!hit->collider->is_trigger) return false;
    from = hit->point + dir * 0.02f;
    left -= hit->distance + 0.02f;
  }
  return true;
}

Vec3 Autoplay::Bot::her_look(Vec3 her) {
  // Her face is there to see when nothing stands between the two.
  Vec3 mine = feet() + Vec3{0, kEyeHeight - kLookedAt, 0};
  auto* t = scene().find_component<TeacherAI>();
  if (t && in_sight_of(her, {}, mine, 0)) return flat_unit(t->object().forward());
  return flat_unit(her_velocity_);
}

bool Autoplay::Bot::exposed(const std::vector<Vec3>& next, Vec3 look, Vec3 spot, bool any_way) {
  for (std::size_t i = 0; i < next.size(); ++i) {
    // Where she walks on to, she looks the way she walks. Where she stands she may turn.
    Vec3 way = i == 0 ? (any_way && next.size() == 1 ? Vec3{} : look) : flat_unit(her_velocity_);
    bool last = i + 1 == next.size();
    if (last && i > 0 && her_turns_) way = {};
    if (in_sight_of(next[i], way, spot, i == 0 ? kTurnsNear : kTurnsOnWay)) return true;
  }
  return false;
}

bool Autoplay::Bot::unsafe(const std::vector<Vec3>& next, Vec3 look, Vec3 spot) {
  Vec3 her = next.front();
  float d = distance(her, spot);
  if (d < kTooNear) return true;
  // On the stairs, going up or down: the floor she comes to is hers near the stairs.
  bool on_stairs = her.y > 0.25f && her.y < 2.95f;
  if (on_stairs && flat_distance(her, spot) < kStairsHers &&
      ((her_climb_ > 0.15f && spot.y > her.y + 0.5f) ||
       (her_climb_ < -0.15f && spot.y < her.y - 0.5f)))
    return true;
  // Coming straight at the spot, near: gone before she turns the corner.
  Vec3 to = flat(spot - her);
  float speed = length(her_velocity_);
  if (d < kClosingIn && speed > 0.4f && length(to) > 1e-3f &&
      dot(her_velocity_, to) > 0.5f * speed * length(to))
    return true;
  return exposed(next, look, spot, false);
}

bool Autoplay::Bot::way_exposed(const std::vector<Vec3>& corners, std::size_t next,
                                const std::vector<Vec3>& her, Vec3 look) {
  Vec3 at = feet();
  float left = kAhead;
  for (std::size_t i = next; i < corners.size() && left > 0; ++i) {
    Vec3 to = corners[i];
    float seg = flat_distance(at, to);
    for (float s = std::min(0.7f, seg); s <= seg && left > 0; s += 0.7f) {
      left -= 0.7f;
      if (exposed(her, look, at + (to - at) * (s / seg), false)) return true;
    }
    left -= std::fmod(seg, 0.7f);
    at = to;
  }
  return false;
}

bool Autoplay::Bot::shut_door_on(const std::vector<Vec3>& corners) {
  for (const auto& o : scene().objects()) {
    if (o->name() != "door0" || !o->active_in_scene() || open_door(*o)) continue;
    auto* box = o->get<BoxCollider>();
    if (!box || !box->live()) continue;
    Vec3 c = box->world_center();
    for (std::size_t i = 1; i < corners.size(); ++i) {
      Vec3 a = corners[i - 1], b = corners[i];
      if (std::fabs(a.y - c.y) > 2.5f && std::fabs(b.y - c.y) > 2.5f) continue;
      Vec3 ab = flat(b - a);
      float len2 = dot(ab, ab);
      float t = len2 > 1e-6f ? std::clamp(dot(flat(c - a), ab) / len2, 0.0f, 1.0f) : 0.0f;
      if (flat_distance(a + ab * t, c) < 0.8f) return true;
    }
  }
  return false;
}

std::optional<Vec3> Autoplay::Bot::hiding_place(const std::vector<Vec3>& her, Vec3 look, bool far) {
  Vec3 at = feet();
  std::optional<Vec3> best;
  float best_score = std::numeric_limits<float>::infinity();
  std::vector<Vec3> corners;
  const std::array<float, 5> near_rings{1.5f, 3, 5, 7.5f, 10};
  const std::array<float, 5> far_rings{5, 8, 11, 14, 18};
  float now_from_her = distance(at, her.front());
  const NavMesh& walkable = bump_mesh_ ? *bump_mesh_ : *mesh_;
  // Coming this way she walks the short way to the player, looking along it:
  // a spot in sight of the next stretch of it is found as she comes. Its end
  // is where the player stands, which she may never reach.
  std::vector<std::pair<Vec3, Vec3>> coming;
  std::vector<Vec3> way = her_way_here(her.front());
  float way_length = 0;
  for (std::size_t i = 1; i < way.size(); ++i) way_length += distance(way[i - 1], way[i]);
  float until = std::min(kComingFor, way_length - kComingShort);
  float along = 0;
  for (std::size_t i = 1; i < way.size() && along < until; ++i) {
    float seg = distance(way[i - 1], way[i]);
    for (float s = kComingStep - std::fmod(along, kComingStep); s <= seg && along + s < until;
         s += kComingStep)
      coming.emplace_back(way[i - 1] + (way[i] - way[i - 1]) * (s / seg),
                          flat_unit(way[i] - way[i - 1]));
    along += seg;
  }
  for (float radius : far ? far_rings : near_rings) {
    for (int i = 0; i < 16; ++i) {
      float a = static_cast<float>(i) * (2 * kPi / 16);
      // On the stairs, or near them, the other floor is a way out too.
      for (float rise : {0.0f, -3.2f, 3.2f}) {
        Vec3 p = at + Vec3{std::sin(a) * radius, rise, std::cos(a) * radius};
        // On the mesh of what the player bumps into, so that the spot can be walked to.
        auto on = walkable.nearest_point(p, {1.2f, 1.0f, 1.2f});
        if (!on || std::fabs(on->y - p.y) > 1.2f || !roomy(*on)) continue;
        float from_her = std::numeric_limits<float>::infinity();
        for (Vec3 h : her) from_her = std::min(from_her, distance(*on, h));
        if (from_her < (far ? 7.0f : 4.0f)) continue;
        if (exposed(her, look, *on, true) || unsafe(her, look, *on)) continue;
        if (!walkable.find_path(at, *on, corners)) continue;
        float walk = 0;
        float nearest = std::numeric_limits<float>::infinity();
        int seen = 0;
        for (std::size_t c = 1; c < corners.size(); ++c) {
          float seg = distance(corners[c - 1], corners[c]);
          for (float s = std::min(0.5f, seg); s <= seg; s += 0.5f) {
            Vec3 q = corners[c - 1] + (corners[c] - corners[c - 1]) * (s / seg);
            // Across a floor or the stair hole she is further than she looks.
            Vec3 off = q - her.front();
            nearest = std::min(nearest, length(off + Vec3{0, off.y, 0}));
            if (walk + s < 8 && in_sight_of(her.front(), {}, q, 0)) ++seen;
          }
          walk += seg;
        }
        if (walk > radius * 2.0f + 3) continue;
        // A closed door on the way costs the time to open it; running from her, too much.
        bool door = shut_door_on(corners);
        if (door && far) continue;
        // Not past her: a way that brings the player nearer her is no way out.
        if (nearest < 2.0f || (nearest < 4.0f && nearest < now_from_her - 0.3f)) continue;
        // The longer her walk to the spot, the longer it stays out of her sight.
        auto hers = mesh_->path_length(her.front(), *on);
        float her_walk = hers ? *hers : from_her;
        float score = walk + 1.5f * static_cast<float>(seen) - 0.5f * std::min(her_walk, 14.0f) +
                      (door ? 4.0f : 0.0f) +
                      kExposureCost * static_cast<float>(exposure(her.front(), *on));
        for (const auto& c : coming)
          if (in_sight_of(c.first, c.second, *on, kTurnsOnWay / 2)) score += kComingCost;
        // Where she walks into she will look; the other floor she must first climb to.
        Vec3 off = *on - her.front();
        if (std::fabs(off.y) > 2.0f) {
          score -= 6;
        } else if (length(her_velocity_) > 0.4f) {
          float ahead = dot(flat(off), flat_unit(her_velocity_));
          float dist = length(flat(off));
          if (ahead > 0 && dist > 1e-3f) score += 3 * std::max(0.0f, 12 - dist) * (ahead / dist);
        }
        if (far) {
          if (!hers || *hers < walk + 3) continue;
          score = walk * 0.3f - std::min(*hers - walk, 12.0f) + 1.5f * static_cast<float>(seen);
        }
        if (score < best_score) {
          best_score = score;
          best = on;
        }
      }
    }
  }
  return best;
}

bool Autoplay::Bot::exit_won(Vec3 her) {
  SceneObject* finish = scene().find_any("finishpoint");
  auto* box = finish ? finish->get<BoxCollider>() : nullptr;
  if (!box || !box->live()) return false;
  Vec3 c = box->world_center();
  auto ground = mesh_->nearest_point({c.x, c.y - 1, c.z});
  std::vector<Vec3> corners;
  if (!ground || !mesh_->find_path(feet(), *ground, corners)) return false;
  auto hers = mesh_->path_length(her, *ground);
  if (!hers) return true;
  float mine = 0;
  float nearest = std::numeric_limits<float>::infinity();
  for (std::size_t i = 1; i < corners.size(); ++i) {
    float seg = distance(corners[i - 1], corners[i]);
    for (float t = 0; t <= seg; t += 0.5f)
      nearest = std::min(nearest,
                         distance(corners[i - 1] + (corners[i] - corners[i - 1]) * (t / seg), her));
    mine += seg;
  }
  // Running flat out against her running, with a margin for corners and doors.
  return nearest > kExitBerth && mine / kRun + kExitMargin < *hers / kHerRun;
}

std::vector<Vec3> Autoplay::Bot::her_way_here(Vec3 her) {
  float speed = length(her_velocity_);
  if (speed < 0.4f) return {};
  // Walking towards the player she comes the short way, as her walk to any
  // spot in his room would.
  std::vector<Vec3> way;
  if (!mesh_->find_path(her, feet(), way)) return {};
  for (std::size_t i = 1; i < way.size(); ++i) {
    if (flat_distance(way[i], her) < 0.5f) continue;
    if (dot(flat_unit(way[i] - her), her_velocity_ * (1 / speed)) > 0.6f) return way;
    break;
  }
  return {};
}

std::vector<Vec3> Autoplay::Bot::her_way(Vec3 her) {
  if (length(her_velocity_) < 0.4f) return {her};
  std::vector<Vec3> way = her_way_here(her);
  return way.empty() ? her_next(her) : way;
}

float Autoplay::Bot::cost_near_her(const std::vector<Vec3>& corners,
                                   const std::vector<Vec3>& hers) {
  float speed = std::min(length(her_velocity_), kHerWalk * 1.3f);
  // Her place once she has walked `go` metres on her way; at its end she stays.
  std::size_t leg = 1;
  float leg_start = 0;
  auto hers_at = [&](float go) {
    while (leg < hers.size() && leg_start + distance(hers[leg - 1], hers[leg]) < go) {
      leg_start += distance(hers[leg - 1], hers[leg]);
      ++leg;
    }
    if (leg >= hers.size()) return hers.back();
    float seg = distance(hers[leg - 1], hers[leg]);
    float f = seg > 1e-4f ? std::clamp((go - leg_start) / seg, 0.0f, 1.0f) : 0.0f;
    return hers[leg - 1] + (hers[leg] - hers[leg - 1]) * f;
  };
  float walked = 0;
  float near = 0;
  for (std::size_t c = 1; c < corners.size(); ++c) {
    float seg = distance(corners[c - 1], corners[c]);
    for (float s = 0; s < seg; s += 0.5f) {
      Vec3 q = corners[c - 1] + (corners[c] - corners[c - 1]) * (s / seg);
      Vec3 off = q - hers_at(speed * (walked + s) / kExitPace);
      near += std::max(0.0f, kExitClear - length(off + Vec3{0, off.y, 0}));
    }
    walked += seg;
  }
  return walked + kNearCost * 0.5f * near;
}

std::optional<Vec3> Autoplay::Bot::way_out_by(Vec3 her, Vec3 exit) {
  std::vector<Vec3> direct;
  if (!mesh_->find_path(feet(), exit, direct)) return std::nullopt;
  std::vector<Vec3> hers = her_way(her);
  float direct_length = 0;
  for (std::size_t i = 1; i < direct.size(); ++i)
    direct_length += distance(direct[i - 1], direct[i]);
  float best = cost_near_her(direct, hers);
  // Clear of her the straight way is the way.
  if (best < direct_length + 3) return std::nullopt;
  lay_floor();
  if (floor_to_exit_.size() != floor_.size()) {
    floor_to_exit_.clear();
    for (Vec3 f : floor_) {
      auto left = mesh_->path_length(f, exit);
      floor_to_exit_.push_back(left ? *left : std::numeric_limits<float>::infinity());
    }
  }
  std::optional<Vec3> by;
  std::vector<Vec3> there, on;
  for (std::size_t i = 0; i < floor_.size(); ++i) {
    Vec3 f = floor_[i];
    float most = direct_length + kExitDetour;
    if (floor_to_exit_[i] + distance(feet(), f) > most) continue;
    if (!mesh_->find_path(feet(), f, there) || !mesh_->find_path(f, exit, on)) continue;
    there.insert(there.end(), on.begin() + 1, on.end());
    float cost = cost_near_her(there, hers);
    if (cost < best - 2) {
      best = cost;
      by = f;
    }
  }
  return by;
}

std::optional<Vec3> Autoplay::Bot::way_round(const std::vector<Vec3>& her, Vec3 look, Vec3 goal) {
  Vec3 at = feet();
  auto direct = mesh_->path_length(at, goal);
  if (!direct) return std::nullopt;
  const NavMesh& walkable = bump_mesh_ ? *bump_mesh_ : *mesh_;
  std::optional<Vec3> best;
  float best_total = std::numeric_limits<float>::infinity();
  std::vector<Vec3> corners;
  for (float radius : {3.0f, 5.0f, 8.0f}) {
    for (int i = 0; i < 16; ++i) {
      float a = static_cast<float>(i) * (2 * kPi / 16);
      Vec3 p = at + Vec3{std::sin(a) * radius, 0, std::cos(a) * radius};
      auto on = walkable.nearest_point(p, {1.2f, 1.0f, 1.2f});
      if (!on || std::fabs(on->y - at.y) > 1.2f || !roomy(*on) || unsafe(her, look, *on)) continue;
      auto left = mesh_->path_length(*on, goal);
      if (!left || *left + 1.5f > *direct) continue;  // no nearer the goal
      if (!walkable.find_path(at, *on, corners)) continue;
      float walk = 0;
      bool seen = false;
      for (std::size_t c = 1; c < corners.size() && !seen; ++c) {
        float seg = distance(corners[c - 1], corners[c]);
        for (float t = std::min(0.5f, seg); t <= seg && !seen; t += 0.5f) {
          Vec3 q = corners[c - 1] + (corners[c] - corners[c - 1]) * (t / seg);
          seen = distance(q, her.front()) < kTooNear + 0.5f || exposed(her, look, q, false);
        }
        walk += seg;
      }
      // A closed door on the way holds the player up beside her while it swings.
      if (seen || walk > radius * 1.8f + 2 || shut_door_on(corners)) continue;
      if (walk + *left < best_total) {
        best_total = walk + *left;
        best = on;
      }
    }
  }
  return best;
}

void Autoplay::Bot::go_back_to_the_step() {
  log_debug("autoplay: back to the step after keeping out of her way");
  evasion_ = Evasion::none;
  hide_spot_.reset();
  if (evaded_from_ == Phase::exit) {
    route_.corners.clear();  // the way out is planned afresh
    enter(Phase::exit);
  } else {
    enter(Phase::choose);
  }
}

bool Autoplay::Bot::evade() {
  if (settings_.freeze_teacher || play_started_ < 0) return false;
  // A press is not broken off: its step counts once it has landed.
  if (phase_ == Phase::ending || phase_ == Phase::over || phase_ == Phase::start ||
      phase_ == Phase::intro || phase_ == Phase::press || phase_ == Phase::settle)
    return false;
  // A closed door on the way out of her sight: opened as on any way.
  if (phase_ != Phase::door) door_for_evasion_ = false;
  if (door_for_evasion_) return false;
  engine_.input().set_sneak(false);
  std::optional<Vec3> marker = teacher_marker();
  if (!marker) return false;
  Vec3 her = *marker;
  watch(her);
  Vec3 at = feet();
  float d = distance(her, at);
  bool near = d < kSneakWithin;
  std::string word = teacher_word();
  std::vector<Vec3> next = her_next(her);
  Vec3 look = her_look(her);

  if (waited_index_ != index_) {
    waited_index_ = index_;
    waited_ = 0;
  }
  if (evasion_ != Evasion::none && waited_ < kMostWaiting) {
    // Time spent waiting for her is not time lost on the step.
    step_started_ += dt_;
    waited_ += dt_;
  }
  Phase from = phase_;
  auto begin = [&](Evasion e) {
    if (evasion_ == Evasion::none) {
      evaded_from_ = from;
      detoured_ = false;
      step_goal_ = from == Phase::walk || from == Phase::exit ? route_.goal : at;
      evasion_started_ = now();
    }
    if (e != evasion_) hide_planned_ = -1;
    evasion_ = e;
  };
  auto hide = [&](bool far) {
    if (hide_planned_ >= 0 && now() - hide_planned_ < kReplanHide && hide_spot_) return;
    // The spot held stays while she cannot see it; running from her, the way away changes.
    if (!far && hide_spot_ && !unsafe(next, look, *hide_spot_)) {
      hide_planned_ = now();
      return;
    }
    hide_planned_ = now();
    auto spot = hiding_place(next, look, far);
    if (!spot && !far) spot = hiding_place(next, look, true);
    if (spot && plan(*spot, 0.4f)) {
      log_debug("autoplay: out of her way (", word, ", at ", one_decimal(her.x), " ",
                one_decimal(her.y), " ", one_decimal(her.z), ") to ", one_decimal(spot->x), " ",
                one_decimal(spot->z), " from ", one_decimal(at.x), " ", one_decimal(at.z));
      hide_spot_ = spot;
      detoured_ = true;
    } else if (!spot && (!hide_spot_ || far)) {
      // Nowhere out of her sight: straight away from her.
      Vec3 away = at + flat_unit(at - her) * (far ? 6.0f : 4.0f);
      auto on = mesh_->nearest_point(away, {2, 1.5f, 2});
      if (on && plan(*on, 0.4f)) {
        hide_spot_ = on;
        detoured_ = true;
      }
    }
  };
  // Keep still unless there is a spot to go to: never on along the step's way.
  auto go_hide = [&] {
    if (hide_spot_)
      walk_on();
    else
      engine_.input().set_move({0, 0});
  };

  // Out of the house the exit is the end: once the player can be there well
  // before her, he runs for it, seen or not.
  bool leaving = evasion_ == Evasion::none ? phase_ == Phase::exit : evaded_from_ == Phase::exit;
  if (leaving && exit_won(her)) {
    if (evasion_ != Evasion::none) go_back_to_the_step();
    return false;
  }
  bool chased = word == "chasing";
  bool searching = word == "searching";
  bool suspicious = word == "suspicious";
  if (chased) {
    begin(Evasion::flee);
    calm_since_ = clear_since_ = -1;
    hide(true);
    go_hide();
    return true;  // running: she knows where the player is
  }
  if (searching || suspicious) {
    // She looks about for him: out of every line she could look along.
    begin(Evasion::hide);
    calm_since_ = clear_since_ = -1;
    std::vector<Vec3> here{her};
    if (!hide_spot_ || exposed(here, {}, *hide_spot_, true)) hide_planned_ = -1;
    hide(searching);
    engine_.input().set_sneak(near);
    go_hide();
    return true;
  }
  if (calm_since_ < 0) calm_since_ = now();

  bool seen_here = unsafe(next, look, at);
  if (seen_here) clear_since_ = -1;
  if (seen_here) {
    begin(Evasion::hide);
    hide(false);
    engine_.input().set_sneak(near);
    go_hide();
    return true;
  }
  // Out of her sight here: go on only while the way on stays so.
  bool ahead = false;
  if (evasion_ == Evasion::none) {
    if (phase_ == Phase::walk || phase_ == Phase::exit)
      ahead = way_exposed(route_.corners, route_.next, next, look);
  } else {
    std::vector<Vec3> corners;
    if (mesh_->find_path(at, step_goal_, corners)) ahead = way_exposed(corners, 1, next, look);
  }
  if (ahead) clear_since_ = -1;
  if (clear_since_ < 0) clear_since_ = now();
  if (ahead) {
    if (evasion_ == Evasion::hide && hide_spot_ && flat_distance(at, *hide_spot_) > 0.5f) {
      walk_on();  // on to the spot chosen
    } else if (Vec3 goal = evasion_ == Evasion::none ? route_.goal : step_goal_;
               (phase_ == Phase::walk || phase_ == Phase::exit || evasion_ != Evasion::none) &&
               now() - way_round_at_ > kReplanHide) {
      // Another way on, out of her sight, rather than waiting for her to pass.
      way_round_at_ = now();
      auto via = way_round(next, look, goal);
      begin(Evasion::hold);
      if (via && plan(*via, 0.5f)) {
        log_debug("autoplay: round her (at ", one_decimal(her.x), " ", one_decimal(her.z), ") by ",
                  one_decimal(via->x), " ", one_decimal(via->z));
        begin(Evasion::hide);
        hide_spot_ = via;
        hide_planned_ = now();
        detoured_ = true;
        walk_on();
      } else {
        engine_.input().set_move({0, 0});
      }
    } else {
      begin(Evasion::hold);
      engine_.input().set_move({0, 0});
    }
    engine_.input().set_sneak(near);
    return true;
  }
  if (evasion_ != Evasion::none) {
    if (now() - calm_since_ < kCalmBeforeOn || now() - clear_since_ < kClearBeforeOn) {
      engine_.input().set_sneak(near);
      return true;
    }
    if (!detoured_ && (from == Phase::walk || from == Phase::exit)) {
      // Only stood still: the walk goes on from here.
      evasion_ = Evasion::none;
      route_.window_left = std::numeric_limits<float>::infinity();
      route_.window_at = route_.still_since = now();
    } else {
      go_back_to_the_step();
      engine_.input().set_sneak(near);
      return false;
    }
  }
  engine_.input().set_sneak(near);
  return false;
}

}  // namespace ph::app

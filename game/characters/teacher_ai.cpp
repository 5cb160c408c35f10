/*
 * Runs the teacher as a state machine split over two callbacks. tick() reads sight and hearing,
 * picks the mode and sets destinations, while physics_step() moves or turns her as the mode
 * demands and plays her steps. They share mode_, the path with has_destination_, and mode_until_,
 * which times both the search and the pause at a waypoint. When she reaches the player, tick()
 * switches the attack object on. TeacherAttack raises the attack flag as it is enabled, and from
 * then on both callbacks leave her where she stands.
 */
#include "game/characters/teacher_ai.hpp"

#include <algorithm>
#include <cmath>

#include <random>

#include "engine/anim/animator.hpp"
#include "engine/anim/figure.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/clip_library.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/log.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/text_label.hpp"
#include "game/common/floor_under.hpp"

namespace ph {

PH_DESCRIBE_TYPE(TeacherAI) {
  t.field("waypoints", &TeacherAI::waypoints);
  t.field("target", &TeacherAI::target);
  t.field("attack", &TeacherAI::attack);
  t.field("voice", &TeacherAI::voice);
  t.field("steps", &TeacherAI::steps);
  t.field("hum", &TeacherAI::hum);
  t.field("run_steps", &TeacherAI::run_steps);
  t.field("floors", &TeacherAI::floors);
  t.field("floor_steps", &TeacherAI::floor_steps);
  t.field("hum_every", &TeacherAI::hum_every);
  t.field("hum_volume", &TeacherAI::hum_volume);
  t.field("reason", &TeacherAI::reason);
  t.field("walk_speed", &TeacherAI::walk_speed);
  t.field("run_speed", &TeacherAI::run_speed);
  t.field("view_distance", &TeacherAI::view_distance);
  t.field("view_angle", &TeacherAI::view_angle);
  t.field("hearing_radius", &TeacherAI::hearing_radius);
  t.field("reach", &TeacherAI::reach);
  t.field("eye_height", &TeacherAI::eye_height);
  t.field("search_time", &TeacherAI::search_time);
  t.field("pause_at_waypoint", &TeacherAI::pause_at_waypoint);
  t.field("notice_time", &TeacherAI::notice_time);
  t.field("foot_key", &TeacherAI::foot_key);
  t.field("signal_key", &TeacherAI::signal_key);
  // The name open_door_ahead() looks up to play the door's sound.
  t.finds("open");
}

PH_DESCRIBE_TYPE(TeacherAttack) {
  t.field("teacher", &TeacherAttack::teacher);
  t.field("signal_key", &TeacherAttack::signal_key);
}

namespace {
constexpr float kArrive = 0.35f;
constexpr double kRepathEvery = 0.5;
constexpr float kEar = 1.2f;            // where sound travels between them, above the floor
constexpr float kCalmDown = 0.35f;      // awareness lost per second without a cue
constexpr double kDoorSwing = 0.9;      // she waits while a door she opened swings
constexpr float kStepsAudible = 16.0f;  // metres at which her steps fade out
constexpr double kFirstHum = 3;         // seconds into her round before she first hums

float flat_distance(Vec3 a, Vec3 b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// A door counts as closed until its animator's last state is the opening one. A door without an
// animator is not counted, so she won't try to open it.
bool is_closed_door(const SceneObject& o) {
  if (o.name() != "door0") return false;
  const Animator* a = o.get<Animator>();
  return a && a->last_state() != "dooranim";
}
}  // namespace

const char* TeacherAI::mode_name() const {
  switch (mode_) {
    case Mode::patrol:
      return "patrol";
    case Mode::suspicious:
      return "suspicious";
    case Mode::chase:
      return "chase";
    case Mode::search:
      return "search";
    case Mode::attack:
      return "attack";
  }
  return "?";
}

// Once the player is caught the mode shows even while she is frozen.
const char* TeacherAI::state_name() const {
  return frozen() && !attack_flag_ ? "frozen" : mode_name();
}

const char* TeacherAI::cue_text(Cue c) {
  switch (c) {
    case Cue::heard:
      return "She heard your footsteps";
    case Cue::saw:
      return "She saw you";
    case Cue::found_where_heard:
      return "She found you where she last heard you";
    case Cue::none:
      break;
  }
  return "";
}

bool TeacherAI::frozen() const {
  return engine().flag(kTeacherFrozenFlag);
}

void TeacherAI::apply_difficulty(int level) {
  struct Scale {
    float speed, sight, hearing, notice;
  };
  static constexpr Scale kScales[] = {
      {0.8f, 0.75f, 0.7f, 1.5f},  // easy
      {1, 1, 1, 1},               // normal
      {1.15f, 1.25f, 1.3f, 0.7f}  // hard
  };
  const Scale& s = kScales[std::clamp(level, 0, 2)];
  walk_speed *= s.speed;
  run_speed *= s.speed;
  view_distance *= s.sight;
  hearing_radius *= s.hearing;
  notice_time *= s.notice;
}

void TeacherAI::start() {
  log_info("teacher: awake, ", signal_key, " = ", store().get_int(signal_key));
  // The attack object has to be off now, so that switching it on in tick() is a real change that
  // enables TeacherAttack.
  if (attack) attack->set_active(false);
  apply_difficulty(game::keys::difficulty_level(store()));
  practice_ = store().get_int(game::keys::practice) == 1;
  if (practice_) {
    log_info("teacher: practice, she stays away");
    object().set_active(false);
    return;
  }
  // Set before the waypoint check, so a teacher with no route still waits before her first hum.
  hum_at_ = time().time() + kFirstHum;
  if (waypoints.empty()) return;
  // Where she starts on her route comes from the game's random numbers.
  next_waypoint_ =
      std::uniform_int_distribution<std::size_t>(0, waypoints.size() - 1)(engine().random());
  set_destination(waypoints[next_waypoint_]->position());
}

// Tells whether nothing solid lies between two points, counting the target and its children as no
// obstacle. The target must not be null, which sees_target() checks before calling.
bool TeacherAI::clear_line(Vec3 from, Vec3 to) const {
  Vec3 d = to - from;
  float dist = length(d);
  if (dist < 1e-3f) return true;
  Vec3 dir = d / dist;
  // Start outside her own body.
  float skip = std::min(0.4f, dist * 0.5f);
  auto hit =
      PhysicsWorld::of(scene()).raycast({from + dir * skip, dir}, dist - skip, kDefaultRayLayers);
  if (!hit) return true;
  const SceneObject* o = &hit->collider->object();
  if (o == target || o->is_descendant_of(*target)) return true;
  if (hit->collider->is_trigger) {
    // A trigger volume hides nothing: look on past it.
    return clear_line(hit->point + dir * 0.02f, to);
  }
  return false;
}

bool TeacherAI::sees_target() const {
  if (!target || !target->active_in_scene()) return false;
  Vec3 eye = object().position() + Vec3{0, eye_height, 0};
  Vec3 aim = target->position() + Vec3{0, 1.0f, 0};
  Vec3 to = aim - eye;
  float dist = length(to);
  if (dist > view_distance) return false;
  // Within reach she feels him there, in the cone or not, but never through a wall.
  bool touching = flat_distance(aim, eye) <= reach && std::fabs(to.y) < 1.5f;
  if (!touching) {
    Vec3 fwd = object().forward();
    float cos_angle = dot(normalized(Vec3{to.x, 0, to.z}), normalized(Vec3{fwd.x, 0, fwd.z}));
    // Compares cosines, which shrink as the angle grows. With a view_angle of 90 the limit is cos
    // 45, about 0.71, so a target 60 degrees off gives 0.5 and is outside. Both directions are
    // flattened first, so a height difference doesn't narrow the cone.
    if (cos_angle < std::cos(view_angle * 0.5f * kDegToRad)) return false;
  }
  return clear_line(eye, aim);
}

int TeacherAI::walls_between(Vec3 from, Vec3 to) const {
  const PhysicsWorld& physics = PhysicsWorld::of(scene());
  int walls = 0;
  Vec3 d = to - from;
  float left = length(d);
  if (left < 1e-3f) return 0;
  Vec3 dir = d / left;
  // Casts again from beyond each hit until the line is used up. On a 5 m line with a wall at 2 m,
  // the next cast starts at 2.3 m with 2.7 m left. Triggers are stepped over without being
  // counted, and the count stops at 4.
  while (walls < 4 && left > 0.05f) {
    auto hit = physics.raycast_static({from, dir}, left, kDefaultRayLayers);
    if (!hit) break;
    if (!hit->collider->is_trigger) ++walls;
    float past = hit->distance + 0.3f;  // through the wall's thickness
    from = from + dir * past;
    left -= past;
  }
  return walls;
}

bool TeacherAI::hears_target() const {
  if (!target || !target->active_in_scene()) return false;
  // The player's footsteps reach her through the store: only a value of 1 under foot_key counts as
  // a sound to hear.
  if (store().get_int(foot_key) != 1) return false;
  Vec3 d = target->position() - object().position();
  if (std::fabs(d.y) >= 2.5f) return false;
  float dist = length(d);
  if (dist > hearing_radius) return false;
  // Each wall or closed door in the way halves how far a step carries.
  int walls =
      walls_between(object().position() + Vec3{0, kEar, 0}, target->position() + Vec3{0, kEar, 0});
  // With a hearing_radius of 10, one wall leaves 5 m and two leave 2.5 m. The plain radius test
  // above comes first and spares the wall casts when he is too far anyway.
  return dist <= hearing_radius * std::ldexp(1.0f, -walls);
}

// Replaces the current path at once. has_destination_ stays true until move_along_path() uses up
// the last point, which is how the other methods learn that she has arrived.
void TeacherAI::set_destination(Vec3 where) {
  destination_ = where;
  has_destination_ = true;
  path_.clear();
  path_index_ = 0;
  const NavMesh* mesh = Navigation::of(scene()).mesh();
  if (mesh && mesh->find_path(object().position(), where, path_)) {
    // Starts at the second point, as the first is where the path sets out from. A path of a single
    // point has to use that one.
    path_index_ = path_.size() > 1 ? 1 : 0;
    return;
  }
  // No mesh or no path: head straight there.
  path_ = {object().position(), where};
  path_index_ = 1;
}

// Changes the mode and records the cue, but leaves the path alone, so a caller that wants her to
// run must also set a destination. The old mode is read before it is overwritten: her voice plays
// only when she comes from patrol or suspicion, not when she picks up a lost trail. If the earlier
// chase began with a sound, finding him during the search is recorded as found_where_heard, even
// if she now sees him.
void TeacherAI::start_chase(Cue cue) {
  bool spotted_now = mode_ == Mode::patrol || mode_ == Mode::suspicious;
  if (mode_ == Mode::search && (chase_cue_ == Cue::heard || chase_cue_ == Cue::found_where_heard))
    cue = Cue::found_where_heard;
  chase_cue_ = cue;
  mode_ = Mode::chase;
  awareness_ = 1;
  if (spotted_now) {
    log_info("teacher: spotted the player (", cue == Cue::saw ? "saw" : "heard", ")");
    play_voice();
  }
}

void TeacherAI::play_voice() {
  if (!voice) return;
  if (auto* a = voice->get<AudioSource>()) a->play();
}

// Works once; later calls return at the guard and keep the first reason. If no chase cue was
// recorded, the capture counts as seen.
void TeacherAI::raise_attack_flag() {
  if (attack_flag_) return;
  attack_flag_ = true;
  capture_cue_ = chase_cue_ != Cue::none ? chase_cue_ : Cue::saw;
  if (reason) reason->text = cue_text(capture_cue_);
  log_info("teacher: caught the player: ", cue_text(capture_cue_));
  // physics_step() returns early from now on and no longer reaches update_steps(), so a playing
  // step sound is stopped here.
  if (steps)
    if (auto* a = steps->get<AudioSource>()) a->stop();
}

void TeacherAI::tick() {
  if (practice_) {
    object().set_active(false);  // also if something wakes her again
    return;
  }
  // Her drawn figure shows what she is doing; it changes nothing she does.
  Figure* figure = nullptr;
  for (SceneObject* child : object().children())
    if ((figure = child->get<Figure>())) break;
  if (figure) {
    figure->motion = attack_flag_ || mode_ == Mode::attack ? "attack"
                     : mode_ == Mode::search               ? "search"
                                                           : "walk";
    figure->looking = false;
  }
  // Comes before the early return below, so that being frozen or catching the player still cuts
  // the hum.
  update_hum();
  if (attack_flag_ || frozen() || !target) return;
  double now = time().time();
  float dt = static_cast<float>(time().delta_time());
  bool sees = sees_target();
  if (figure) figure->looking = sees;
  // Sight wins over sound, so the wall casts are skipped while she sees him.
  bool hears = !sees && hears_target();
  float dist = flat_distance(target->position(), object().position());
  float dy = std::fabs(target->position().y - object().position().y);

  if (sees && dist <= reach && dy < 1.6f) {
    // A clear line and within reach: the attack.
    if (mode_ == Mode::patrol || mode_ == Mode::suspicious) start_chase(Cue::saw);
    mode_ = Mode::attack;
    if (attack) attack->set_active(true);
    return;
  }
  if (sees || hears) {
    last_known_ = target->position();
    last_cue_ = sees ? Cue::saw : Cue::heard;
  }
  if (mode_ == Mode::chase || mode_ == Mode::search || mode_ == Mode::attack) {
    if (sees || hears) {
      // Reached from search or attack, so she resumes the chase without calling out again.
      if (mode_ != Mode::chase) start_chase(last_cue_);
      // last_known_ is updated every tick he is noticed, but the path at most every half second:
      // after a new path at 10.0 the next comes at 10.5 or later.
      if (now >= repath_at_) {
        set_destination(last_known_);
        repath_at_ = now + kRepathEvery;
      }
      return;
    }
    if (mode_ != Mode::search) {
      // Lost him: go to where he was and look about.
      mode_ = Mode::search;
      set_destination(last_known_);
      // Zero means the look about hasn't started; its clock begins only once she arrives.
      mode_until_ = 0;
      return;
    }
    // A path used up counts as arrival even if it ended away from the destination, so she can't
    // wait forever for a point she doesn't reach.
    bool there = !has_destination_ || flat_distance(object().position(), destination_) < kArrive;
    if (there && mode_until_ == 0) mode_until_ = now + search_time;
    if (there && now >= mode_until_ && mode_until_ > 0) {
      mode_ = Mode::patrol;
      awareness_ = 0;
      mode_until_ = 0;
      // next_waypoint_ was not touched by the chase, so she takes up her round where she left it.
      if (!waypoints.empty()) set_destination(waypoints[next_waypoint_]->position());
    }
    return;
  }

  // Patrol or suspicious: a cue fills her awareness, faster the nearer he is.
  if (sees || hears) {
    float range = sees ? view_distance : hearing_radius;
    float nearness = std::clamp(length(target->position() - object().position()) / range, 0.f, 1.f);
    // With a notice_time of 2, he is noticed in 2 s at the edge of the range, 1.35 s at half of it
    // and 0.7 s right beside her.
    float seconds = notice_time * (0.35f + 0.65f * nearness);
    awareness_ = std::min(1.0f, awareness_ + dt / seconds);
    if (awareness_ >= 1) {
      start_chase(last_cue_);
      // Without this she would run on along her patrol path, as start_chase() sets no destination.
      set_destination(last_known_);
      repath_at_ = now + kRepathEvery;
      return;
    }
    mode_ = Mode::suspicious;
    return;
  }
  if (mode_ == Mode::suspicious) {
    // An awareness of 0.7 takes 2 s to fade, and she stays suspicious until it reaches zero.
    awareness_ = std::max(0.0f, awareness_ - dt * kCalmDown);
    if (awareness_ > 0) return;
    mode_ = Mode::patrol;
    if (!waypoints.empty()) set_destination(waypoints[next_waypoint_]->position());
    return;
  }
  // Patrol: from waypoint to waypoint, with a pause at each.
  if (waypoints.empty()) return;
  // physics_step() sets mode_until_ in the same step in which the path ends, so this holds until
  // the pause is over. The index wraps, so the last waypoint leads back to the first.
  if (!has_destination_ && now >= mode_until_) {
    next_waypoint_ = (next_waypoint_ + 1) % waypoints.size();
    set_destination(waypoints[next_waypoint_]->position());
  }
}

void TeacherAI::face(Vec3 point, float dt) {
  Vec3 d = point - object().position();
  d.y = 0;
  if (length(d) < 1e-3f) return;
  Quat want = Quat::look_rotation(d);
  // Turn quickly but not in one step, so the view cone sweeps.
  Vec3 cur = object().forward();
  float yaw_now = std::atan2(cur.x, cur.z);
  float yaw_want = std::atan2(d.x, d.z);
  // remainder() picks the shorter way round: from 3.0 to -3.0 radians the plain difference is -6,
  // but this gives about 0.28. The turn is limited to 6 radians a second, or 0.12 in a step of
  // 0.02 s.
  float diff = std::remainder(yaw_want - yaw_now, 2 * kPi);
  float step = 6.0f * dt;
  if (std::fabs(diff) <= step) {
    object().set_rotation(want);
    return;
  }
  float yaw = yaw_now + (diff > 0 ? step : -step);
  object().set_rotation(Quat::axis_angle({0, 1, 0}, yaw * kRadToDeg));
}

// Looks along the way to the next path point and opens a closed door found there. Returns true
// only when it has just opened one, which tells move_along_path() to stay put for this step.
bool TeacherAI::open_door_ahead(Vec3 pos, Vec3 next) {
  Vec3 d = next - pos;
  d.y = 0;
  float len = length(d);
  if (len < 1e-3f) return false;
  Vec3 dir = d / len;
  Vec3 chest = pos + Vec3{0, 1.0f, 0};
  // Looks no further than she is about to walk: a point 5 m off gives a ray of 1.15 m, one 0.3 m
  // off gives 0.65 m.
  auto hit = PhysicsWorld::of(scene()).raycast({chest, dir}, std::min(len, 0.8f) + 0.35f,
                                               kDefaultRayLayers);
  if (!hit || !is_closed_door(hit->collider->object())) return false;
  SceneObject& door = hit->collider->object();
  if (auto* a = door.get<Animator>()) a->play("dooranim");
  if (SceneObject* sound = find("open")) {
    sound->set_position(door.position());  // heard, and captioned, from the door
    if (auto* a = sound->get<AudioSource>()) a->play();
  }
  log_info("teacher: opens the door at ", door.position().x, " ", door.position().z);
  door_wait_until_ = time().time() + kDoorSwing;
  return true;
}

void TeacherAI::move_along_path(float speed, float dt) {
  if (!has_destination_ || path_index_ >= path_.size()) {
    has_destination_ = false;
    return;
  }
  // Waiting for a door keeps the destination, so this is not mistaken for arrival.
  if (time().time() < door_wait_until_) return;
  Vec3 pos = object().position();
  if (open_door_ahead(pos, path_[path_index_])) return;
  float budget = speed * dt;
  // Spends the step's distance over as many points as it covers, so corners don't slow her: with
  // 0.1 m to go and a corner 0.04 m away, the other 0.06 m goes to the next leg. The division is
  // reached only when len is greater than a positive budget, so it is never by zero.
  while (budget > 0 && path_index_ < path_.size()) {
    Vec3 goal = path_[path_index_];
    Vec3 d = goal - pos;
    float len = length(d);
    if (len <= budget) {
      pos = goal;
      budget -= len;
      ++path_index_;
    } else {
      pos = pos + d * (budget / len);
      budget = 0;
    }
  }
  if (path_index_ < path_.size()) face(path_[path_index_], dt);
  object().set_position(pos);
  if (path_index_ >= path_.size()) has_destination_ = false;
}

void TeacherAI::update_steps(float speed) {
  if (!steps || !target) return;
  auto* a = steps->get<AudioSource>();
  if (!a) return;
  // Louder as she nears; silent when she stands.
  float d = length(target->position() - object().position());
  // Set on each call, even in the middle of a clip, so the volume follows the distance. Walking 8
  // m away gives 0.5 times 0.7, or 0.35.
  a->set_volume(std::clamp(1.0f - d / kStepsAudible, 0.0f, 1.0f) * (speed > 2 ? 1.0f : 0.7f));
  // The clip is changed only after the last one ends, so a change of pace or floor doesn't cut a
  // step short.
  if (speed <= 0 || a->is_playing()) return;
  // Running, her steps come quicker; the source's own clip is her walk.
  if (walk_steps_.empty()) walk_steps_ = a->clip;
  std::string clip = !run_steps.empty() && speed > 2 ? run_steps : walk_steps_;
  static const std::string kNothing;
  if (!floors.empty())
    clip += game::clip_for_floor(floors, floor_steps,
                                 game::floor_under(scene(), object().position()), kNothing);
  if (clip != a->clip) a->set_clip(clip);
  a->play();
}

void TeacherAI::update_hum() {
  if (!hum || !target) return;
  auto* a = hum->get<AudioSource>();
  if (!a) return;
  double now = time().time();
  // Only while she walks her round at ease; anything she notices cuts it off.
  if (mode_ != Mode::patrol || attack_flag_ || frozen()) {
    if (a->is_playing()) a->stop();
    // Pushed ahead on each tick away from patrol, so she stays quiet for at least hum_every
    // seconds after she calms down.
    hum_at_ = std::max(hum_at_, now + hum_every);
    return;
  }
  float d = length(target->position() - object().position());
  a->set_volume(std::clamp(1.0f - d / kStepsAudible, 0.0f, 1.0f) * hum_volume);
  if (a->is_playing() || now < hum_at_) return;
  a->play();
  const Clip* clip = a->resolved_clip();
  // Counts the silence from the clip's end: a 12 s hum begun at 3 with a hum_every of 20 is
  // followed by one at 35.
  hum_at_ = now + (clip ? clip->length : 0) + hum_every;
}

void TeacherAI::physics_step() {
  if (attack_flag_ || frozen()) return;
  float dt = static_cast<float>(time().fixed_delta_time());
  Vec3 before = object().position();
  switch (mode_) {
    case Mode::attack:
      break;  // the attack stops her where she stands
    case Mode::suspicious:
      face(last_known_, dt);  // stops and turns towards what she noticed
      break;
    case Mode::chase:
      move_along_path(run_speed, dt);
      break;
    case Mode::search:
      if (has_destination_) {
        move_along_path(walk_speed, dt);
      } else {
        object().rotate_y(60 * dt);  // looks about
      }
      break;
    case Mode::patrol: {
      bool was_moving = has_destination_;
      move_along_path(walk_speed, dt);
      // True only in the step that ends the path, so the pause is drawn once for each arrival. A
      // pause_at_waypoint of 2 gives between 1 and 3 s.
      if (was_moving && !has_destination_) {
        // How long she waits at a point comes from the game's random numbers.
        float f = std::uniform_real_distribution<float>(0.5f, 1.5f)(engine().random());
        mode_until_ = time().time() + pause_at_waypoint * f;
      }
      break;
    }
  }
  // Uses the distance she really covered, not the speed asked for, so waiting at a door or turning
  // on the spot starts no step sounds.
  update_steps(flat_distance(object().position(), before) / dt);
}

// Being enabled is the capture itself. The teacher's flag and reason are set before the store's
// signal, so whoever reads a 1 there finds them ready.
void TeacherAttack::on_enable() {
  if (teacher) teacher->raise_attack_flag();
  store().set_int(signal_key, 1);
}

}  // namespace ph

#include "app/autoplay.hpp"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/player_placement.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/camera.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/first_person_controller.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "game/stage/mission_chain.hpp"
#include "game/stage/probe_tables.hpp"
#include "game/state/keys.hpp"

namespace ph::app {
namespace {

constexpr float kReach = 3.0f;          // the probe's ray
constexpr float kCornerReached = 0.4f;  // near enough to a path corner to head for the next
constexpr float kSpotReached = 0.25f;   // near enough to the spot chosen to act from
constexpr double kStuckAfter = 1.2;     // seconds of walking without getting 0.25 m nearer
constexpr double kStillAfter = 0.4;     // seconds of pushing the stick without moving
constexpr double kSettle = 0.3;         // after a press, for the step's effects to land
constexpr float kTeacherBerth = 0.1f;   // kept between the player and a frozen teacher
constexpr float kFloorRoom = 0.5f;      // between the player and a thing on the floor

std::string one_decimal(double v) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(1) << v;
  return s.str();
}

Vec3 flat(Vec3 v) {
  return {v.x, 0, v.z};
}
float flat_distance(Vec3 a, Vec3 b) {
  return length(flat(a - b));
}
float yaw_of(Vec3 d) {
  return std::atan2(d.x, d.z) * kRadToDeg;
}
float wrap_degrees(float a) {
  return std::remainder(a, 360.0f);
}

Button* button_named(Scene& scene, std::string_view name) {
  SceneObject* o = scene.find(name);
  if (!o) o = scene.find_any(name);
  return o ? o->get<Button>() : nullptr;
}

bool active(Scene& scene, std::string_view name) {
  SceneObject* o = scene.find(name);
  return o && o->active_in_scene();
}

bool open_door(const SceneObject& o) {
  auto* anim = o.get<Animator>();
  return anim && anim->last_state() == "dooranim";
}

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

std::string AutoplayResult::summary() const {
  std::string s = scene + ": ";
  switch (outcome) {
    case Outcome::playing:
      return s + "still playing after " + one_decimal(seconds) + " s";
    case Outcome::done:
      return s + "done in " + one_decimal(seconds) + " s (" + one_decimal(play_seconds) +
             " s of play)";
    case Outcome::failed:
      break;
  }
  return s + "failed at " + step + " after " + one_decimal(seconds) + " s: " + reason;
}

class Autoplay::Bot {
 public:
  Bot(Engine& engine, AutoplaySettings settings);
  bool step(double dt);
  AutoplayResult result;

 private:
  enum class Phase { start, intro, choose, walk, door, aim, press, settle, exit, ending, over };
  enum class Walked { moving, arrived, stuck };

  struct Route {
    Vec3 goal;
    float arrive = kSpotReached;
    std::vector<Vec3> corners;
    std::size_t next = 1;
    std::optional<Vec3> look;  // what to look at on the last stretch
    // Progress, to notice being held up: the way left when the last
    // stretch of time began, and where the player then stood.
    float window_left = std::numeric_limits<float>::infinity();
    double window_at = 0;
    Vec3 best_place;         // where the player was when last getting nearer
    double still_since = 0;  // since when the player has not been moving
    float pushed = 0;        // how far the stick was pushed last frame
    // A short step back after being held up.
    Vec3 back_to;
    double back_off_until = -1;
    bool jump = false;  // held at a riser: jump onto it on the next run-up
  };

  double now() const { return engine_.time().unscaled_time(); }
  double phase_time() const { return now() - phase_started_; }
  void enter(Phase p) {
    phase_ = p;
    phase_started_ = now();
  }
  void fail(std::string reason);
  std::string where() const;
  Scene& scene() { return *engine_.scene(); }
  Vec3 feet() const { return player_->object().position(); }
  const std::string& code() const { return codes_[index_]; }
  void press(Button* b) {
    engine_.queue_input([b] { b->click(); });
  }
  static bool pressable(const Button* b) { return b && b->pressable(); }
  bool caught();

  // The phases.
  void start();
  void intro();
  void choose();
  void walking();
  void door();
  void aim();
  void press_action();
  void settle();
  void leave();
  void ending();

  // Looking, as a hand on the look area would: at most turn_rate degrees a
  // second. True once the view is on the point.
  bool turn_to(float yaw, float pitch);
  bool turn_toward(Vec3 point);
  bool aimed_at(const SceneObject& o);
  // Whether the eye, standing there, sees the object's point within reach.
  bool sees_from(Vec3 feet_at, const SceneObject& o, Vec3 point);
  // What the crosshair is on, for messages.
  std::string in_sight();

  // Walking.
  bool plan(Vec3 goal, float arrive);
  bool replan() { return plan(route_.goal, route_.arrive); }
  float distance_left() const;
  Walked walk();
  // A thing on the floor is acted on from a little way off: a step may put
  // something right there (stage 14 sets the cage down at the mouse).
  void keep_off_the_target();
  // A riser a stride ahead that wants a jump (the music room's stage), taken
  // at `run_up` metres a second or more.
  bool step_up_ahead(Vec3 heading, float run_up);
  bool near_teacher(Vec3 p);
  // Held up: a closed door ahead gets opened, else a step back and a new path.
  void on_stuck();
  SceneObject* door_ahead();
  // A mesh of all the player bumps into, props, open door leaves and the
  // frozen teacher included, for paths round them.
  void build_bump_mesh();

  Engine& engine_;
  AutoplaySettings settings_;
  std::uint64_t generation_ = 0;
  FirstPersonController* player_ = nullptr;
  const NavMesh* mesh_ = nullptr;
  std::unique_ptr<NavMesh> bump_mesh_;
  double bump_mesh_built_ = -1e9;
  std::vector<std::string> codes_;
  std::size_t index_ = 0;
  Phase phase_ = Phase::start;
  double dt_ = 1.0 / 60.0;
  double started_ = 0;
  double play_started_ = -1;
  double phase_started_ = 0;
  double step_started_ = 0;
  float walked_ = 0;  // metres in this step, for the debug log
  Vec3 last_feet_;
  bool skip_pressed_ = false;

  SceneObject* target_ = nullptr;
  std::string target_name_;  // as it was chosen: a step may rename it
  Placement spot_;
  bool closer_tried_ = false;
  Route route_;

  SceneObject* door_ = nullptr;
  Phase resume_ = Phase::walk;  // what the door phase goes back to
  bool door_pressed_ = false;
  double door_pressed_at_ = 0;
  std::vector<const SceneObject*> doors_tried_;
};

Autoplay::Bot::Bot(Engine& engine, AutoplaySettings settings)
    : engine_(engine), settings_(settings) {
  engine_.set_flag("teacher_frozen", settings_.freeze_teacher);
  started_ = phase_started_ = step_started_ = now();
  generation_ = engine_.scene_generation();
  Scene* s = engine_.scene();
  if (!s) {
    fail("no scene is loaded");
    return;
  }
  result.scene = s->name();
  // The game numbers its stages by build index, after the menu and the stage list.
  result.stage = s->build_index() - 1;
  codes_ = game::chain_codes(result.stage);
  player_ = s->find_component<FirstPersonController>();
  mesh_ = Navigation::of(*s).mesh();
  if (codes_.empty())
    fail("\"" + s->name() + "\" is not a stage");
  else if (!player_)
    fail("the scene has no player");
  else if (!mesh_)
    fail("the scene has no navigation mesh");
  else
    last_feet_ = feet();
}

void Autoplay::Bot::fail(std::string reason) {
  result.outcome = AutoplayResult::Outcome::failed;
  result.step = where();
  result.reason = std::move(reason);
  result.seconds = now() - started_;
  phase_ = Phase::over;
  log_info("autoplay: ", result.summary());
}

std::string Autoplay::Bot::where() const {
  switch (phase_) {
    case Phase::start:
      return "start";
    case Phase::intro:
      return "intro";
    case Phase::ending:
    case Phase::over:
      return "ending";
    default:
      if (phase_ != Phase::exit && index_ < codes_.size())
        return "step " + std::to_string(index_ + 1) + " (" + codes_[index_] + ")";
      return "exit";
  }
}

bool Autoplay::Bot::step(double dt) {
  if (phase_ == Phase::over) return false;
  dt_ = dt;
  engine_.input().set_move({0, 0});  // let go, unless walking says otherwise
  if (engine_.scene_generation() != generation_ || !engine_.scene()) {
    fail("the scene changed under the bot");
    return false;
  }
  result.seconds = now() - started_;
  walked_ += flat_distance(feet(), last_feet_);
  last_feet_ = feet();
  if (phase_ != Phase::start && phase_ != Phase::intro && caught()) return false;
  switch (phase_) {
    case Phase::start:
      start();
      break;
    case Phase::intro:
      intro();
      break;
    case Phase::choose:
      choose();
      break;
    case Phase::walk:
      walking();
      break;
    case Phase::door:
      door();
      break;
    case Phase::aim:
      aim();
      break;
    case Phase::press:
      press_action();
      break;
    case Phase::settle:
      settle();
      break;
    case Phase::exit:
      leave();
      break;
    case Phase::ending:
      ending();
      break;
    case Phase::over:
      break;
  }
  if (phase_ != Phase::over && phase_ != Phase::ending && play_started_ >= 0 &&
      now() - step_started_ > settings_.step_time_limit)
    fail("gave up after " + one_decimal(settings_.step_time_limit) + " s" +
         (target_ ? " on the way to \"" + target_->path() + "\"" : " on the way out"));
  if (phase_ == Phase::over) engine_.input().set_move({0, 0});
  return phase_ != Phase::over;
}

bool Autoplay::Bot::caught() {
  // The capture signal, or the capture scene the touch of the teacher starts.
  if (engine_.store().get_int(game::keys::margaya) != 0 || active(scene(), "hathwalabacha")) {
    if (SceneObject* t = scene().find_with_tag("Enemy"))
      log_debug("autoplay: caught at ", feet().x, " ", feet().z, ", the teacher at ",
                t->position().x, " ", t->position().z);
    fail("caught by the teacher");
    return true;
  }
  if (active(scene(), "endpanel")) {
    fail("the game-over panel came up");
    return true;
  }
  return false;
}

// --- the objective panel and the intro ---

void Autoplay::Bot::start() {
  Button* ok = button_named(scene(), "ok");
  if (pressable(ok)) {
    press(ok);
    enter(Phase::intro);
  } else if (phase_time() > 30) {
    fail("the OK button of the objective panel never became usable");
  }
}

void Autoplay::Bot::intro() {
  Button* skip = button_named(scene(), "skipbutton");
  if (!skip_pressed_ && pressable(skip)) {
    press(skip);
    skip_pressed_ = true;
    return;
  }
  // The player's own view is back: the intro is over, skipped or played out.
  bool view = player_->camera && player_->camera->active_in_scene() && main_camera(scene());
  if (view && (skip_pressed_ || phase_time() > 1)) {
    build_bump_mesh();  // with the teacher where she now stands
    play_started_ = step_started_ = now();
    walked_ = 0;
    enter(Phase::choose);
  } else if (phase_time() > 90) {
    fail("the intro never handed over to the player");
  }
}

// --- a step of the chain ---

void Autoplay::Bot::choose() {
  std::vector<std::string_view> names;
  for (const game::TargetRow& row : game::target_rows())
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

void Autoplay::Bot::walking() {
  switch (walk()) {
    case Walked::arrived:
      enter(Phase::aim);
      break;
    case Walked::stuck:
      on_stuck();
      break;
    case Walked::moving:
      break;
  }
}

void Autoplay::Bot::aim() {
  bool lined_up = turn_toward(aim_point(*target_));
  if (aimed_at(*target_)) {
    enter(Phase::press);  // the probe sees the same on the next frame
    return;
  }
  if (!lined_up || phase_time() < 0.5) return;
  // Lined up and still not on it: something stands between. Stand on the
  // very spot the line of sight was found from, once.
  if (!closer_tried_ && plan(spot_.feet, 0.08f)) {
    closer_tried_ = true;
    enter(Phase::walk);
    return;
  }
  fail("cannot get \"" + target_->path() + "\" under the crosshair: " + in_sight());
}

void Autoplay::Bot::press_action() {
  if (!aimed_at(*target_)) {
    enter(Phase::aim);
    return;
  }
  Button* use = button_named(scene(), "trapbtn");
  const std::string& offered = engine_.store().get_string(game::keys::trap);
  if (pressable(use) && offered == code()) {
    press(use);
    enter(Phase::settle);
    return;
  }
  // The HUD may be away for a moment (stage 14 hides it while the rats run).
  if (phase_time() < 8) return;
  if (!pressable(use))
    fail("the action button is not offered at \"" + target_->path() + "\"");
  else
    fail("the probe offers \"" + offered + "\" at \"" + target_->path() + "\", not \"" + code() +
         "\"");
}

void Autoplay::Bot::settle() {
  if (phase_time() < kSettle) return;
  log_info("autoplay: stage ", result.stage, " step ", index_ + 1, "/", codes_.size(), " ", code(),
           " at \"", target_name_, "\": ", one_decimal(now() - step_started_), " s");
  log_debug("autoplay: walked ", one_decimal(walked_), " m");
  ++index_;
  walked_ = 0;
  step_started_ = now();
  target_ = nullptr;
  enter(index_ < codes_.size() ? Phase::choose : Phase::exit);
}

// --- out through the exit, then the ending ---

void Autoplay::Bot::leave() {
  if (engine_.store().get_int(game::keys::complete) == 1) {
    result.play_seconds = now() - play_started_;
    log_info("autoplay: stage ", result.stage, " exit: ", one_decimal(now() - step_started_), " s");
    log_debug("autoplay: walked ", one_decimal(walked_), " m");
    enter(Phase::ending);
    return;
  }
  SceneObject* finish = scene().find_any("finishpoint");
  auto* box = finish ? finish->get<BoxCollider>() : nullptr;
  if (!box || !box->live()) {
    if (phase_time() > 3) fail("the exit never opened");
    return;
  }
  if (route_.look || route_.corners.empty()) {
    // The trigger box stands on the front garden; its centre is above the ground.
    Vec3 c = box->world_center();
    auto ground = mesh_->nearest_point({c.x, c.y - 1, c.z});
    if (!ground || !plan(*ground, kSpotReached)) {
      fail("no path from the player to the exit");
      return;
    }
    route_.look.reset();
  }
  switch (walk()) {
    case Walked::arrived:
      engine_.input().set_move({0, 0.3f});  // in the box, and the game has not noticed yet
      break;
    case Walked::stuck:
      on_stuck();
      break;
    case Walked::moving:
      break;
  }
}

void Autoplay::Bot::ending() {
  if (active(scene(), "completepanel")) {
    result.outcome = AutoplayResult::Outcome::done;
    result.seconds = now() - started_;
    phase_ = Phase::over;
    log_info("autoplay: ", result.summary());
  } else if (phase_time() > 40) {
    fail("the stage-complete panel did not show after the ending");
  }
}

// --- looking ---

bool Autoplay::Bot::turn_to(float yaw, float pitch) {
  float dyaw = wrap_degrees(yaw - yaw_of(player_->object().forward()));
  float dpitch = std::clamp(pitch, -player_->look_limit, player_->look_limit) - player_->pitch();
  float size = std::hypot(dyaw, dpitch);
  float most = settings_.turn_rate * static_cast<float>(dt_);
  if (size > most) {
    dyaw *= most / size;
    dpitch *= most / size;
  }
  float sensitivity = player_->look_sensitivity != 0 ? player_->look_sensitivity : 1.0f;
  // Up on the look area lowers the pitch angle, unless the player inverted it.
  float up = player_->invert_y ? dpitch : -dpitch;
  if (dyaw != 0 || up != 0) engine_.input().add_look({dyaw / sensitivity, up / sensitivity});
  return size < 0.3f;
}

bool Autoplay::Bot::turn_toward(Vec3 point) {
  Vec3 eye = player_->camera ? player_->camera->position() : feet() + Vec3{0, 1.6f, 0};
  Vec3 d = point - eye;
  float pitch = -std::atan2(d.y, length(flat(d))) * kRadToDeg;
  return turn_to(yaw_of(d), pitch);
}

bool Autoplay::Bot::aimed_at(const SceneObject& o) {
  Camera* camera = main_camera(scene());
  if (!camera) return false;
  auto hit = PhysicsWorld::of(scene()).raycast(camera->viewport_ray({0.5f, 0.5f}), kReach);
  return hit && &hit->collider->object() == &o;
}

bool Autoplay::Bot::sees_from(Vec3 feet_at, const SceneObject& o, Vec3 point) {
  float eye_height = player_->camera ? player_->camera->local_position().y : 1.6f;
  Vec3 eye = feet_at + Vec3{0, eye_height, 0};
  Vec3 to = point - eye;
  float d = length(to);
  if (d > kReach - 0.1f) return false;
  auto hit = PhysicsWorld::of(scene()).raycast({eye, normalized(to)}, d + 0.5f);
  return hit && &hit->collider->object() == &o;
}

std::string Autoplay::Bot::in_sight() {
  Camera* camera = main_camera(scene());
  if (!camera) return "the player's view is off";
  auto hit = PhysicsWorld::of(scene()).raycast(camera->viewport_ray({0.5f, 0.5f}), kReach);
  if (!hit) return "the ray meets nothing within " + one_decimal(kReach) + " units";
  return "the ray meets \"" + hit->collider->object().path() + "\" at " +
         one_decimal(hit->distance) + " units";
}

// --- walking ---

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
  std::string error;
  bump_mesh_ = NavMesh::build(geometry, settings, error);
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
    resume_ = phase_;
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

SceneObject* Autoplay::Bot::door_ahead() {
  Vec3 at = feet();
  Vec3 heading = flat(player_->object().forward());
  if (route_.next < route_.corners.size()) {
    Vec3 to = flat(route_.corners[route_.next] - at);
    if (length(to) > 1e-3f) heading = to;
  }
  heading = normalized(heading);
  SceneObject* best = nullptr;
  float best_distance = 3.0f;
  for (const auto& o : scene().objects()) {
    if (o->name() != "door0" || !o->active_in_scene() || o->tag() != "Interactable" ||
        open_door(*o))
      continue;
    if (std::find(doors_tried_.begin(), doors_tried_.end(), o.get()) != doors_tried_.end())
      continue;
    auto* box = o->get<BoxCollider>();
    if (!box || !box->live()) continue;
    Vec3 to = flat(box->world_center() - at);
    float d = length(to);
    if (d > best_distance || (d > 1e-3f && dot(to * (1 / d), heading) < 0.2f)) continue;
    best = o.get();
    best_distance = d;
  }
  return best;
}

void Autoplay::Bot::door() {
  auto* box = door_->get<BoxCollider>();
  auto back_to_walking = [&] {
    doors_tried_.push_back(door_);
    route_.back_off_until = -1;
    replan();
    enter(resume_);
  };
  if (!box) {
    back_to_walking();
    return;
  }
  Vec3 centre = box->world_center();
  if (door_pressed_) {
    if (now() - door_pressed_at_ > 1.1) {  // the leaf takes a second to swing open
      log_info("autoplay: stage ", result.stage, " opened a door at ", one_decimal(centre.x), " ",
               one_decimal(centre.z));
      build_bump_mesh();  // the open leaf now stands in the room
      back_to_walking();
    }
    return;
  }
  bool lined_up = turn_toward(centre);
  // Out of the leaf's way first: it swings a quarter turn about its hinge,
  // towards where the open leaf points.
  Vec3 from_hinge = flat(feet() - door_->position());
  Vec3 open_along = flat((door_->rotation() * Quat::euler({0, -90, 0})).rotate({1, 0, 0}));
  float leaf = box->size.x * std::fabs(door_->lossy_scale().x);
  bool in_swing = dot(from_hinge, open_along) > -0.4f && length(from_hinge) < leaf + 0.5f;
  if (in_swing && phase_time() < 3) {
    engine_.input().set_move({0, -1});  // backwards, facing the door
    return;
  }
  Button* open = button_named(scene(), "openbutton");
  if (aimed_at(*door_) && pressable(open) && phase_time() > 0.1) {
    press(open);
    door_pressed_ = true;
    door_pressed_at_ = now();
    return;
  }
  if (lined_up && phase_time() > 4) back_to_walking();  // it cannot be opened from here
}

// --- the public face ---

Autoplay::Autoplay(Engine& engine, AutoplaySettings settings)
    : bot_(std::make_unique<Bot>(engine, settings)) {}
Autoplay::~Autoplay() = default;

bool Autoplay::step(double dt) {
  return bot_->step(dt);
}

const AutoplayResult& Autoplay::result() const {
  return bot_->result;
}

AutoplayResult autoplay_scene(Engine& engine, const std::string& scene,
                              const AutoplaySettings& settings, double dt) {
  std::vector<std::string> errors;
  if (!engine.load_scene_now(scene, &errors)) {
    AutoplayResult r;
    r.scene = scene;
    r.outcome = AutoplayResult::Outcome::failed;
    r.step = "start";
    r.reason = "cannot load the scene" + (errors.empty() ? "" : ": " + errors.front());
    return r;
  }
  engine.frame(dt);  // its first frame, as a load by the game has
  Autoplay bot(engine, settings);
  while (bot.step(dt)) engine.frame(dt);
  return bot.result();
}

int run_autoplay(Engine& engine, const std::string& scene, const AutoplaySettings& settings,
                 std::ostream& out) {
  std::vector<std::string> scenes;
  if (!scene.empty()) {
    scenes.push_back(scene);
  } else {
    for (int stage = 1; stage <= 15; ++stage) scenes.push_back("scene" + std::to_string(stage));
  }
  bool all_done = true;
  for (const auto& s : scenes) {
    AutoplayResult r = autoplay_scene(engine, s, settings);
    out << r.summary() << std::endl;
    all_done = all_done && r.done();
  }
  return all_done ? 0 : 1;
}

}  // namespace ph::app

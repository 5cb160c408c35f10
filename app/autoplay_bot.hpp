#pragma once
// The autoplay bot's inside, shared by its files: one file a group of
// phases, and one each for walking, doors and aiming.
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/autoplay.hpp"
#include "app/player_placement.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/input.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/platform/first_person_controller.hpp"
#include "engine/ui/button.hpp"

namespace ph::app {

inline constexpr float kReach = 3.0f;          // the probe's ray
inline constexpr float kCornerReached = 0.4f;  // near enough to a path corner to head for the next
inline constexpr float kSpotReached = 0.25f;   // near enough to the spot chosen to act from
inline constexpr double kStuckAfter = 1.2;     // seconds of walking without getting 0.25 m nearer
inline constexpr double kStillAfter = 0.4;     // seconds of pushing the stick without moving
inline constexpr double kSettle = 0.3;         // after a press, for the step's effects to land
inline constexpr float kTeacherBerth = 0.1f;   // kept between the player and a frozen teacher
inline constexpr float kFloorRoom = 0.5f;      // between the player and a thing on the floor
inline constexpr double kDoorRetry = 8.0;      // seconds before a door tried is tried again

inline std::string one_decimal(double v) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(1) << v;
  return s.str();
}

inline Vec3 flat(Vec3 v) {
  return {v.x, 0, v.z};
}
inline float flat_distance(Vec3 a, Vec3 b) {
  return length(flat(a - b));
}
inline float yaw_of(Vec3 d) {
  return std::atan2(d.x, d.z) * kRadToDeg;
}

inline Button* button_named(Scene& scene, std::string_view name) {
  SceneObject* o = scene.find(name);
  if (!o) o = scene.find_any(name);
  return o ? o->get<Button>() : nullptr;
}

inline bool active(Scene& scene, std::string_view name) {
  SceneObject* o = scene.find(name);
  return o && o->active_in_scene();
}

inline bool open_door(const SceneObject& o) {
  auto* anim = o.get<Animator>();
  return anim && anim->last_state() == "dooranim";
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
    if (settings_.on_press) settings_.on_press(*b);
    engine_.queue_input([b] { b->click(); });
  }
  static bool pressable(const Button* b) { return b && b->pressable(); }
  bool caught();
  // The out-of-energy panel: true while it takes the frame.
  bool refill_energy();

  // The phases, one handler each. The objective panel and the intro
  // (autoplay_intro.cpp):
  void start();
  void intro();
  // A step of the chain: choosing its target (autoplay_choose.cpp), then
  // getting there and acting on it (autoplay_act.cpp).
  void choose();
  void keep_off_the_target();
  void walking();
  void aim();
  void press_action();
  void settle();
  // Out through the exit, then the ending (autoplay_exit.cpp).
  void leave();
  void ending();
  // A closed door in the way (autoplay_doors.cpp).
  void door();

  // Looking, as a hand on the look area would (autoplay_aiming.cpp): at most turn_rate degrees a
  // second. True once the view is on the point.
  bool turn_to(float yaw, float pitch);
  bool turn_toward(Vec3 point);
  bool aimed_at(const SceneObject& o);
  // Whether the eye, standing there, sees the object's point within reach.
  bool sees_from(Vec3 feet_at, const SceneObject& o, Vec3 point);
  // What the crosshair is on, for messages.
  std::string in_sight();

  // Out of the teacher's way (autoplay_evade.cpp): true when it has taken
  // this frame's input.
  bool evade();
  std::optional<Vec3> teacher_marker();
  std::string teacher_word();
  // Her marker's recent places give her heading, as a player reads a moving dot.
  void watch(Vec3 her);
  // How many of the places she has walked this stage, and of the floor round
  // her now, have a clear line to `spot`: a corner seen from few of them
  // is a better place to wait than an open hall.
  int exposure(Vec3 her, Vec3 spot);
  void lay_floor();
  // Where she may stand over the next seconds, walking on as she goes now.
  std::vector<Vec3> her_next(Vec3 her);
  // The way she looks, when the player sees her face; else her heading; zero when unknown.
  Vec3 her_look(Vec3 her);
  // Whether she, standing at `her` and looking along `look` (zero: any way), could see `spot`.
  // Within `any_way_within` metres she may turn round first.
  bool in_sight_of(Vec3 her, Vec3 look, Vec3 spot, float any_way_within);
  // Whether any of her next places sees `spot`; `any_way` also counts the ways she may turn.
  bool exposed(const std::vector<Vec3>& next, Vec3 look, Vec3 spot, bool any_way);
  // Seen soon, or so near her, or in her way, that she will see it.
  bool unsafe(const std::vector<Vec3>& next, Vec3 look, Vec3 spot);
  // The next stretch of a path comes into her sight.
  bool way_exposed(const std::vector<Vec3>& corners, std::size_t next, const std::vector<Vec3>& her,
                   Vec3 look);
  bool shut_door_on(const std::vector<Vec3>& corners);
  // Room for the player's body to stand at `spot` and step off it again.
  bool roomy(Vec3 spot);
  // A spot near by out of her sight, reached without walking at her.
  std::optional<Vec3> hiding_place(const std::vector<Vec3>& her, Vec3 look, bool far);
  void go_back_to_the_step();
  // A spot nearer `goal` reached by a way out of her sight, when the way on is in it.
  std::optional<Vec3> way_round(const std::vector<Vec3>& her, Vec3 look, Vec3 goal);
  // The player would be at the exit well before her, keeping clear of her.
  bool exit_won(Vec3 her);
  // Where she walks over the next seconds: along the way to the player when
  // she is walking that way, else on along her heading.
  std::vector<Vec3> her_way(Vec3 her);
  // Her short way to the player when her marker heads along it; else empty.
  std::vector<Vec3> her_way_here(Vec3 her);
  // A way out through another door, when the straight one meets her on her
  // way here: the spot to go by, none for the straight way.
  std::optional<Vec3> way_out_by(Vec3 her, Vec3 exit);
  // Metres of the way plus what walking near her on it costs.
  float cost_near_her(const std::vector<Vec3>& corners, const std::vector<Vec3>& hers);

  // Walking (autoplay_walking.cpp).
  bool plan(Vec3 goal, float arrive);
  bool replan() { return plan(route_.goal, route_.arrive); }
  float distance_left() const;
  Walked walk();
  // Walks on; true once there. Held up, it looks for a way round.
  bool walk_on();
  // A riser a stride ahead that wants a jump (the music room's stage), taken
  // at `run_up` metres a second or more.
  bool step_up_ahead(Vec3 heading, float run_up);
  bool near_teacher(Vec3 p);
  // Held up: a closed door ahead gets opened, else a step back and a new path.
  void on_stuck();
  SceneObject* door_ahead();  // autoplay_doors.cpp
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
  double refilled_at_ = -1e9;

  SceneObject* target_ = nullptr;
  std::string target_name_;  // as it was chosen: a step may rename it
  Placement spot_;
  bool closer_tried_ = false;
  Route route_;

  SceneObject* door_ = nullptr;
  Phase resume_ = Phase::walk;  // what the door phase goes back to
  bool door_pressed_ = false;
  double door_pressed_at_ = 0;
  std::vector<std::pair<const SceneObject*, double>> doors_tried_;  // and when

  struct Glimpse {
    double at = 0;
    Vec3 where;
  };
  std::vector<Glimpse> track_;        // her marker over the last second
  std::vector<Vec3> trail_;           // where her marker has been this stage, a metre apart
  std::vector<Vec3> floor_;           // points on the walkable floor, a grid over the house
  std::vector<float> floor_to_exit_;  // each floor point's walk to the exit, once it has opened
  std::optional<Vec3> exit_by_;       // the way out goes by here first
  Vec3 her_velocity_;
  float her_climb_ = 0;     // metres a second up (or down) the stairs
  bool her_turns_ = false;  // a wall ahead of her: she turns soon
  enum class Evasion { none, hold, hide, flee };
  Evasion evasion_ = Evasion::none;
  Phase evaded_from_ = Phase::walk;
  Vec3 step_goal_;  // where the step was heading when she came near
  double evasion_started_ = 0;
  double hide_planned_ = -1;
  double way_round_at_ = -1;
  double calm_since_ = -1;
  bool door_for_evasion_ = false;  // the door phase opens a door on the way out of her sight
  bool detoured_ = false;          // the route is one of keeping out of her way
  double clear_since_ = -1;
  std::optional<Vec3> hide_spot_;
  std::size_t waited_index_ = 0;
  double waited_ = 0;
};

}  // namespace ph::app

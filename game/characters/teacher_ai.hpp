#pragma once
// The teacher's AI: she walks her patrol route on the navigation mesh. What
// she sees (view cone and a clear line of sight) or hears (footsteps, fainter
// through each wall or closed door) first makes her suspicious: she stops and
// turns towards it while her awareness grows, so a player has time to back
// off. Once it is full she chases; she searches where she last knew him to
// be when she loses him, and attacks within reach along a clear line. The
// attack is a child object whose enable hook (TeacherAttack) raises the
// capture signal; from that moment she stands still.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/script.hpp"
#include "game/state/keys.hpp"

namespace ph {

class TeacherAttack;
class TextLabel;

// The engine flag that freezes the teacher where she stands (tools, tests).
inline constexpr std::string_view kTeacherFrozenFlag = "teacher_frozen";

class TeacherAI : public Script {
  PH_COMPONENT(TeacherAI)
 public:
  enum class Mode { patrol, suspicious, chase, search, attack };
  // How she came to catch him, for the game-over panel.
  enum class Cue { none, heard, saw, found_where_heard };

  std::vector<SceneObject*> waypoints;
  SceneObject* target = nullptr;  // the player
  SceneObject* attack = nullptr;  // switched on to attack
  SceneObject* voice = nullptr;   // her call when she spots him (an audio source)
  SceneObject* steps = nullptr;   // her footsteps (an audio source)
  SceneObject* hum = nullptr;     // her humming on her round (an audio source)
  std::string run_steps;          // the clip of her steps when she runs; empty: as she walks
  // Floor materials, each with what is put after her steps' clip names on
  // it ("_tile": "footsteps_tile", "footsteps_run_tile"); other floors add
  // nothing.
  std::vector<std::string> floors;
  std::vector<std::string> floor_steps;
  TextLabel* reason = nullptr;  // the game-over panel's line saying how she found him
  float walk_speed = 1.6f;
  float run_speed = 3.3f;
  float view_distance = 12;
  float view_angle = 110;  // the whole cone, degrees
  float hearing_radius = 5;
  float reach = 1.3f;
  float eye_height = 1.6f;
  float search_time = 6;  // seconds spent looking where he was last seen
  float pause_at_waypoint = 1.5f;
  float notice_time = 1.2f;                     // seconds of a clear cue before she acts
  float hum_every = 10;                         // seconds of quiet between her hums
  float hum_volume = 0.6f;                      // her hum close by
  std::string foot_key{game::keys::foot};       // the player's walking flag
  std::string signal_key{game::keys::margaya};  // read at start, for the log

  void start() override;
  void tick() override;
  void physics_step() override;

  Mode mode() const { return mode_; }
  const char* mode_name() const;
  // What the `teacher` query and the HUD show: the mode, or "frozen".
  const char* state_name() const;
  // 0 calm to 1 about to chase; 1 while she chases or attacks.
  float awareness() const { return awareness_; }
  bool attacking() const { return attack_flag_; }
  Cue capture_cue() const { return capture_cue_; }
  static const char* cue_text(Cue c);
  // Raised by the attack's enable hook: she stops where she stands.
  void raise_attack_flag();
  bool sees_target() const;
  bool hears_target() const;
  // The walls and closed doors between her and `point` (at most 4).
  int walls_between(Vec3 from, Vec3 to) const;
  // Frozen where she stands (kTeacherFrozenFlag).
  bool frozen() const;
  // Applies the difficulty (0 easy, 1 normal, 2 hard) to her speeds and senses.
  void apply_difficulty(int level);

 private:
  void set_destination(Vec3 where);
  void move_along_path(float speed, float dt);
  void face(Vec3 point, float dt);
  bool clear_line(Vec3 from, Vec3 to) const;
  bool open_door_ahead(Vec3 pos, Vec3 next);
  void start_chase(Cue cue);
  void update_steps(float speed);
  void update_hum();
  void play_voice();

  Mode mode_ = Mode::patrol;
  std::size_t next_waypoint_ = 0;
  std::vector<Vec3> path_;
  std::size_t path_index_ = 0;
  Vec3 destination_{};
  bool has_destination_ = false;
  double repath_at_ = 0;
  double mode_until_ = 0;
  double door_wait_until_ = 0;
  double hum_at_ = 0;       // when she may hum again
  std::string walk_steps_;  // her steps' own clip
  Vec3 last_known_{};
  Cue last_cue_ = Cue::none;
  Cue chase_cue_ = Cue::none;
  Cue capture_cue_ = Cue::none;
  float awareness_ = 0;
  bool attack_flag_ = false;
  bool practice_ = false;
};

// On the teacher's attack object: switching it on is the attack.
class TeacherAttack : public Script {
  PH_COMPONENT(TeacherAttack)
 public:
  TeacherAI* teacher = nullptr;
  std::string signal_key{game::keys::margaya};
  void on_enable() override;
};

}  // namespace ph

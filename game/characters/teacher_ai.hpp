#pragma once
// The teacher's AI: she walks her patrol route on the navigation mesh,
// chases the player when she sees him (view cone and a clear line of sight)
// or hears him walking, searches where she last knew him to be when she
// loses him, and attacks within reach. The attack is a child object whose
// enable hook (TeacherAttack) raises the capture signal.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/script.hpp"
#include "game/state/keys.hpp"

namespace ph {

class TeacherAttack;

// The engine flag that freezes the teacher where she stands (tools, tests).
inline constexpr std::string_view kTeacherFrozenFlag = "teacher_frozen";

class TeacherAI : public Script {
  PH_COMPONENT(TeacherAI)
 public:
  enum class Mode { patrol, chase, search, attack };

  std::vector<SceneObject*> waypoints;
  SceneObject* target = nullptr;  // the player
  SceneObject* attack = nullptr;  // switched on to attack
  float walk_speed = 1.6f;
  float run_speed = 3.3f;
  float view_distance = 12;
  float view_angle = 110;  // the whole cone, degrees
  float hearing_radius = 5;
  float reach = 1.3f;
  float eye_height = 1.6f;
  float search_time = 6;  // seconds spent looking where he was last seen
  float pause_at_waypoint = 1.5f;
  std::string foot_key{game::keys::foot};       // the player's walking flag
  std::string signal_key{game::keys::margaya};  // read at start, for the log

  void start() override;
  void tick() override;
  void physics_step() override;

  Mode mode() const { return mode_; }
  const char* mode_name() const;
  bool attacking() const { return attack_flag_; }
  // Raised by the attack's enable hook.
  void raise_attack_flag() { attack_flag_ = true; }
  bool sees_target() const;
  bool hears_target() const;
  // Frozen where she stands (kTeacherFrozenFlag).
  bool frozen() const;

 private:
  void set_destination(Vec3 where);
  void move_along_path(float speed, float dt);
  void face(Vec3 point, float dt);

  Mode mode_ = Mode::patrol;
  std::size_t next_waypoint_ = 0;
  std::vector<Vec3> path_;
  std::size_t path_index_ = 0;
  Vec3 destination_{};
  bool has_destination_ = false;
  double repath_at_ = 0;
  double mode_until_ = 0;
  Vec3 last_known_{};
  bool attack_flag_ = false;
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

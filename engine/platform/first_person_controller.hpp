#pragma once
// The player's body: a physics capsule driven by the movement stick, turned
// by the look area, with a jump button. It writes a "walking" flag (1 or 0)
// to the settings-store key the scene names, at the moments the footstep
// sound relies on.
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/script.hpp"

namespace ph {

class Rigidbody;
class CapsuleCollider;

class FirstPersonController : public Script {
  PH_COMPONENT(FirstPersonController)
 public:
  SceneObject* camera = nullptr;  // the head, a child at eye height
  float walk_speed = 4.0f;        // metres per second
  float acceleration = 30.0f;     // how fast the body reaches that speed
  float jump_speed = 4.6f;        // upward speed of a jump
  bool air_control = false;
  float look_limit = 85;          // degrees up and down
  float look_sensitivity = 1.0f;  // factor on look degrees
  bool invert_y = false;
  float sneak_factor = 0.5f;  // of the walking speed while sneaking
  float sneak_drop = 0.5f;    // how far the camera sinks while sneaking, metres
  std::string foot_key;       // empty: the flag is not written

  void start() override;
  void tick() override;
  void physics_step() override;

  bool grounded() const { return grounded_; }
  bool jumping() const { return jumping_; }
  bool sneaking() const { return sneaking_; }
  float pitch() const { return pitch_; }
  // Faces the body and the head so that the camera looks at `point`.
  void look_at(Vec3 point);

 private:
  void set_walking(bool on);
  bool probe_ground();
  void step_up(Vec3 direction);
  // The highest step the body climbs by itself, in metres.
  static constexpr float kMaxStep = 0.35f;

  Rigidbody* body_ = nullptr;
  CapsuleCollider* capsule_ = nullptr;
  float pitch_ = 0;
  bool jump_pending_ = false;
  bool jumping_ = false;
  bool grounded_ = false;
  double jump_started_ = -1;
  bool sneaking_ = false;
  float eye_height_ = 0;  // the camera's standing height
};

}  // namespace ph

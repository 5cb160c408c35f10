#pragma once
// Walks its object along a path of waypoint objects while switched on:
//   { "type": "PathFollower", "waypoints": ["post_a", "post_b", "post_c"],
//     "speed": 1.5, "loop": false, "face_forward": true, "start_at_first": false }
// The waypoints' world positions are taken when it first starts, so they may
// sit anywhere in the scene, even under the walker. Switching it off stops
// the object where it is; switching it on again carries on towards the same
// waypoint. While the object's Tween (if it has one) is switched off the walk
// is paused: the game pauses a walking figure through its motion tween.
#include <cstddef>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace ph {

class PathFollower : public Component {
  PH_COMPONENT(PathFollower)
 public:
  std::vector<SceneObject*> waypoints;
  float speed = 1.5f;  // metres per second of scaled time
  bool loop = false;
  bool face_forward = true;
  bool start_at_first = false;

  // Switched on, not paused and with somewhere left to go.
  bool moving() const;
  // Reached the last waypoint of a path that does not loop (or had none).
  bool finished() const { return finished_; }
  std::size_t next_index() const { return next_; }

  void on_attach() override;
  void on_enable() override;
  void update(double dt, double unscaled_dt) override;

 private:
  bool paused() const;
  void begin();
  void arrive();

  std::vector<Vec3> path_;
  float loop_length_ = 0;
  std::size_t next_ = 0;
  bool begun_ = false;
  bool finished_ = false;
};

}  // namespace ph

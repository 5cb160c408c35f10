#pragma once
// Eases one coordinate of the object's local position to a target over a
// time, in scaled time: a drawer sliding out, a figure sinking into a chair.
//   { "type": "Tween" }
// Each coordinate (0 = x, 1 = y, 2 = z) runs its own tween; a switched-off
// Tween holds its tweens still where they are.
#include <array>

#include "engine/core/component.hpp"

namespace ph {

class Tween : public Component {
  PH_COMPONENT(Tween)
 public:
  // The object's Tween, added to it if it has none.
  static Tween& on(SceneObject& o);

  // Starts from the coordinate's current value and replaces any tween of the
  // same coordinate. A duration of 0 or less sets the value at once.
  void move_local(int axis, float target, float duration);
  bool busy(int axis) const;
  // Where the running tween of that coordinate is heading (its last target).
  float target(int axis) const;

  void on_attach() override;
  void update(double dt, double unscaled_dt) override;

 private:
  struct Run {
    bool active = false;
    float from = 0;
    float target = 0;
    double duration = 0;
    double elapsed = 0;
  };
  void set_coordinate(int axis, float value);

  std::array<Run, 3> runs_{};
};

}  // namespace ph

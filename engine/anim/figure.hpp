#pragma once
// A person drawn from parts (hips, legs with knees, body, arms with elbows,
// head and hair) that it makes as children of its object the first time it
// runs, and moves each frame: walking or running by how fast the object
// goes over the ground (the step follows the distance walked), looking
// round, reaching to grab, or standing. A still pose moves no part.
//   { "type": "Figure", "name": "teacher", "label": "Miss Zid", "top": [150, 50, 130] }
// Only renderers: the parts add nothing the rules see.
#include <array>
#include <string>

#include "engine/anim/figure_pose.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace ph {

class Figure : public Component {
  PH_COMPONENT(Figure)
 public:
  std::string name = "figure";  // the parts are named "<name> body", "<name> head", ...
  std::string label;            // shown over the body while aimed at
  // "walk" (walks, runs or stands by speed), "idle", "search", "attack",
  // or an act of figure_pose.hpp ("sit", "slump", ...). An Animator on the
  // same object playing a state with a "pose" acts that pose instead.
  std::string motion = "walk";
  Color top{0.59f, 0.2f, 0.51f, 1};
  Color skirt_color{0.43f, 0.12f, 0.39f, 1};
  Color legs{0.85f, 0.7f, 0.62f, 1};
  Color skin{0.92f, 0.76f, 0.63f, 1};
  Color hair{0.78f, 0.78f, 0.8f, 1};
  Color shoes{0.15f, 0.12f, 0.12f, 1};
  bool skirt = true;  // else trousers of the skirt's colour
  bool glasses = false;
  bool bun = true;       // else short hair
  float height = 1.75f;  // metres, feet to the top of the head
  // What her head turns to while `looking` is set.
  SceneObject* look_at = nullptr;
  bool looking = false;

  void on_attach() override;
  void update(double dt, double unscaled_dt) override;

  bool built() const { return built_; }
  const FigurePose& pose() const { return pose_; }

 private:
  void build();
  void apply();
  void stand_upright(bool upright);

  bool built_ = false;
  bool applied_ = false;
  bool placed_ = false;
  Vec3 last_position_{};
  float speed_ = 0, stride_ = 0, time_ = 0, look_ = 0;
  FigurePose pose_;
  SceneObject* upright_ = nullptr;
  SceneObject* pelvis_ = nullptr;
  SceneObject* torso_ = nullptr;
  SceneObject* head_ = nullptr;
  std::array<SceneObject*, 2> hip_{}, knee_{}, shoulder_{}, elbow_{};
};

}  // namespace ph

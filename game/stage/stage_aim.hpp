#pragma once
// What aiming does in a stage: a target of the stories offers the action
// button and writes its code to "Trap", or types the hint of the tool it
// still needs; doors, the gate and windows offer the open button.
#include <string_view>

namespace ph {
class SceneObject;
}

namespace game {

class raycastescript;

class StageAim {
 public:
  explicit StageAim(raycastescript& probe) : r_(probe) {}
  // Casts the ray and answers what it meets.
  void tick();
  // The window last offered, which the open button opens.
  ph::SceneObject* window() const { return window_; }

 private:
  void on_collectable(ph::SceneObject& hit);
  void on_interactable(ph::SceneObject& hit);
  void post_hint(std::string_view hint);

  raycastescript& r_;
  ph::SceneObject* window_ = nullptr;
};

}  // namespace game

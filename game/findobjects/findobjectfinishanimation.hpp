#pragma once
// The finish of the find-objects mode, started when the exit's handler
// switches its object on: the teacher goes, and half a second later the
// stage-complete panel shows.
#include "engine/core/script.hpp"

namespace game {

class UISCRIPT;

class findobjectfinishanimation : public ph::Script {
  PH_COMPONENT(findobjectfinishanimation)
 public:
  // chara, target, granny and trap are held for the scene; the finish uses ui and Enemy.
  ph::SceneObject* chara = nullptr;
  ph::SceneObject* target = nullptr;
  UISCRIPT* ui = nullptr;
  ph::SceneObject* granny = nullptr;
  ph::SceneObject* trap = nullptr;
  ph::SceneObject* Enemy = nullptr;

  void start() override;

 private:
  ph::Routine dela();
};

}  // namespace game

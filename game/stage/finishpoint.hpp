#pragma once
// The stage exit: a trigger box, dormant until the last mission step opens
// it. The player walking in completes the stage. A stage ends once: by the
// exit or by a capture, whichever comes first.
#include "engine/core/script.hpp"

namespace game {

class finishpoint : public ph::Script {
  PH_COMPONENT(finishpoint)
 public:
  ph::SceneObject* levelplayerui = nullptr;
  ph::SceneObject* levelplayermap = nullptr;
  ph::SceneObject* levelfinish = nullptr;
  ph::SceneObject* pause = nullptr;
  ph::SceneObject* maphide = nullptr;
  ph::SceneObject* dooropen = nullptr;
  ph::SceneObject* aim = nullptr;
  ph::SceneObject* msgbox = nullptr;
  ph::SceneObject* TOOLbox = nullptr;
  ph::SceneObject* dropbutton = nullptr;
  ph::SceneObject* hintbutton = nullptr;
  ph::SceneObject* scorebar = nullptr;
  ph::SceneObject* storebutton = nullptr;
  ph::SceneObject* cfcanvas = nullptr;
  ph::SceneObject* Energybar = nullptr;

  void on_trigger_enter(ph::Collider& other) override;
  // Completes the stage, once: not again, and not after a capture.
  void finishfun();
  bool finished() const { return finished_; }

 private:
  bool finished_ = false;
};

}  // namespace game

#pragma once
// The stage exit: a trigger box, dormant until the last mission step opens
// it. The player walking in completes the stage.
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
  void finishfun();
};

}  // namespace game

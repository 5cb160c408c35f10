#pragma once
// The stage HUD: holds the HUD objects other scripts reach through one
// reference, and runs the pause menu and the mini-map toggles.
#include "engine/core/script.hpp"

namespace game {

class UISCRIPT : public ph::Script {
  PH_COMPONENT(UISCRIPT)
 public:
  ph::SceneObject* trapbtn = nullptr;
  ph::SceneObject* T1 = nullptr;
  ph::SceneObject* T2 = nullptr;
  ph::SceneObject* T3 = nullptr;
  ph::SceneObject* maphide = nullptr;
  ph::SceneObject* mapshow = nullptr;
  ph::SceneObject* minimap = nullptr;
  ph::SceneObject* pausepanel = nullptr;
  ph::SceneObject* bg = nullptr;
  ph::SceneObject* completepanel = nullptr;
  ph::SceneObject* cfcanvas = nullptr;

  void Pausebtn();
  void resume();
  void restart();
  void home();
  void next();
  void Mshow();
  void Mhide();

 private:
  void click();
};

}  // namespace game

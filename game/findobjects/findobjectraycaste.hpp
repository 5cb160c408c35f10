#pragma once
// The probe of the find-objects mode. Every frame it casts the ray from
// the centre of the screen: an object of the search offers the action
// button, a door or the gate the open button. It also carries the collect,
// door, hint and store buttons, and completes the mode once all eleven
// objects are found.
#include <string>

#include "game/stage/aim_probe.hpp"

namespace game {

class finishpoint;

class findobjectraycaste : public AimProbe {
  PH_COMPONENT(findobjectraycaste)
 public:
  finishpoint* finish = nullptr;
  ph::SceneObject* countdown = nullptr;
  ph::SceneObject* P1 = nullptr;
  ph::SceneObject* P2 = nullptr;
  ph::SceneObject* P3 = nullptr;
  ph::SceneObject* P4 = nullptr;
  ph::SceneObject* P5 = nullptr;
  ph::SceneObject* P6 = nullptr;
  ph::SceneObject* P7 = nullptr;
  ph::SceneObject* P8 = nullptr;
  ph::SceneObject* P9 = nullptr;
  ph::SceneObject* P10 = nullptr;
  ph::SceneObject* P11 = nullptr;
  ph::SceneObject* aim = nullptr;
  ph::SceneObject* enough = nullptr;
  // Crosshair sprites: img1 while nothing of the search is aimed at.
  std::string img1;
  std::string img2;

  // Found flags.
  bool batactive = false;
  bool ballactive = false;
  bool pinactive = false;
  bool mouseactive = false;
  bool medicanactive = false;
  bool crowbaractive = false;
  bool spideractive = false;
  bool scissoractive = false;
  bool cakeactive = false;
  bool cutteractive = false;
  bool spraypaintactive = false;

  void start() override;
  void tick() override;

  // Buttons.
  void trapfun();
  void openfun();
  void hintbtnfun();
  void closepanel();
  void store();
  void exitstore();
  // No button of the mode calls it; it is there for calls by name from the scene.
  void gameoverfun();

 private:
  bool all_found() const;
  void probe();
  void set_sprite(const std::string& sprite);

  bool won = false;
};

}  // namespace game

#pragma once
// The stage's interaction probe. Every frame it casts a short ray from the
// centre of the screen, recognises the object hit by its tag and name,
// colours the crosshair, offers the action or the open button and writes the
// target's code to the message board. The same script carries the mission
// steps (trapfun), the doors (openfun), the timed prank effects, the
// inventory and the in-stage store.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/script.hpp"

namespace ph {
class TextLabel;
}

namespace game {

class UISCRIPT;
class msgbox;
class Gameover;

class raycastescript : public ph::Script {
  PH_COMPONENT(raycastescript)
 public:
  UISCRIPT* ui = nullptr;
  ph::SceneObject* open = nullptr;
  ph::SceneObject* steps1 = nullptr;
  ph::SceneObject* steps2 = nullptr;
  ph::SceneObject* door = nullptr;
  ph::SceneObject* namak = nullptr;
  ph::SceneObject* Hathori = nullptr;
  ph::SceneObject* hathi = nullptr;
  ph::SceneObject* Glov = nullptr;
  ph::SceneObject* skate = nullptr;
  ph::SceneObject* tvbox = nullptr;
  ph::SceneObject* needle = nullptr;
  ph::SceneObject* Sarhanaa = nullptr;
  ph::SceneObject* screwdriver = nullptr;
  ph::SceneObject* juug = nullptr;
  ph::SceneObject* patidress = nullptr;
  ph::SceneObject* endpanel = nullptr;
  ph::SceneObject* bg = nullptr;
  ph::SceneObject* storepanel = nullptr;
  ph::SceneObject* mouse = nullptr;
  ph::SceneObject* rat = nullptr;
  msgbox* type = nullptr;
  ph::SceneObject* particle2 = nullptr;
  ph::TextLabel* cointext = nullptr;
  ph::TextLabel* startext = nullptr;

  // Tool flags: true once the player holds what unlocks a target.
  bool trapactive = false;
  bool rayactive = false;  // the probe has started a reveal for a hint
  bool saltactive = false;
  bool hammeractive = false;
  bool pinactive = false;
  bool kaprayactive = false;
  bool shampooactive = false;
  bool candleactive = false;
  bool keyactive = false;
  bool spideractive = false;
  bool gloveactive = false;
  bool jugactive = false;
  bool screwdriveractive = false;
  bool kulhariactive = false;
  bool hiveactive = false;

  ph::SceneObject* cfcanvas = nullptr;
  Gameover* Go = nullptr;

  void start() override;
  void tick() override;

  // Buttons.
  void trapfun();
  void openfun();
  void store();
  void exitstore();
  void buytrap();
  void buyscissor();
  void buyhammer();
  void buyenergy();
  void buyshampoo();
  void buypin();
  void buypalas();
  void buyopener();
  // For calls by name from the scene (an animation event, say).
  void gameoverfun();

  ph::SceneObject* window_aimed() const { return Window; }
  // What this scene's mission steps would miss, checked ahead of time.
  std::vector<std::string> check_scene() const;

  // The timed prank effects the mission steps start.
  ph::Routine namakbnd();
  ph::Routine hathoribnd();
  ph::Routine makhrifun();
  ph::Routine canvasfun();
  ph::Routine Ratsfun();
  ph::Routine juggfun();
  ph::Routine shampobnd();
  ph::Routine kulharibnd();

 private:
  friend class MissionStep;
  void probe();
  void on_collectable(ph::SceneObject& hit);
  void on_interactable(ph::SceneObject& hit);
  void post_hint(std::string_view hint);
  void reveal();
  void apply_inventory();
  void purchase(int item);
  void put(std::string_view code);
  void take(std::string_view code);
  bool run_mission_step(const std::string& code);

  ph::SceneObject* Window = nullptr;
};

}  // namespace game

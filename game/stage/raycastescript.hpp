#pragma once
// The stage's interaction probe, as the scene sees it: its fields, its
// buttons and its timed prank effects. Every frame it aims (StageAim), applies
// what the inventory was asked (StageInventory); its buttons run the story's
// steps (trapfun), open doors and windows (StageDoors) and buy in the
// in-stage store (StageStore).
#include <string>
#include <string_view>
#include <vector>

#include "game/stage/aim_probe.hpp"
#include "game/stage/stage_aim.hpp"
#include "game/stage/stage_doors.hpp"
#include "game/stage/stage_inventory.hpp"
#include "game/stage/stage_store.hpp"

namespace game {

class raycastescript : public AimProbe {
  PH_COMPONENT(raycastescript)
 public:
  ph::SceneObject* steps1 = nullptr;
  ph::SceneObject* steps2 = nullptr;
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
  ph::SceneObject* storepanel = nullptr;
  // The store's storage-full notice, shown when a tool would find no free slot.
  ph::SceneObject* storagefull = nullptr;
  ph::SceneObject* mouse = nullptr;
  ph::SceneObject* rat = nullptr;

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

  ph::SceneObject* window_aimed() const { return aim_.window(); }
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
  friend class StageAim;
  friend class StageDoors;
  friend class StageInventory;
  friend class StageStore;
  void reveal();
  void put(std::string_view code) { inventory_.put(code); }
  void take(std::string_view code) { inventory_.take(code); }
  bool run_mission_step(const std::string& code);

  StageAim aim_{*this};
  StageInventory inventory_{*this};
  StageDoors doors_{*this};
  StageStore store_{*this};
};

}  // namespace game

#pragma once
// The tool the player holds, shown in the lower right of his view.
//
// Each tool's model is an object of the stage scene (next to its prop) with
// a HandModel and shapes as its children; its own transform is its place in
// the hand. HeldTool, on an object under the player's camera, takes every
// model under itself when the stage starts and each frame shows the one
// held last. Whether a tool is held is read from what the scene already
// shows: a slot icon, a HUD picture, the prop gone from the world, a stored
// mark; nothing the rules read is written, and headless it is only objects
// switched on and off that no lookup of the rules can find.
//   { "type": "HandModel", "icon": "tr" }            // a slot icon tagged tr1..tr4
//   { "type": "HandModel", "image": "pincan" }       // that picture is on
//   { "type": "HandModel", "picked": "key", "used": "finishpoint" }
//   { "type": "HandModel", "key": "game", "used": "spider1" }
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/script.hpp"

namespace game {

class HandModel : public ph::Component {
  PH_COMPONENT(HandModel)
 public:
  std::string icon;                   // held while a slot icon tagged icon + 1..4 shows
  ph::SceneObject* image = nullptr;   // held while this object's picture shows
  ph::SceneObject* picked = nullptr;  // held once this prop is gone from view
  std::string key;                    // held while this stored int is 1
  ph::SceneObject* used = nullptr;    // never held again once this shows

  // Whether the scene shows the tool as held now.
  bool held(ph::Scene& scene, ph::KeyValueStore& store);

 private:
  bool used_up_ = false;
  std::vector<ph::SceneObject*> icons_;
  bool icons_found_ = false;
};

class HeldTool : public ph::Script {
  PH_COMPONENT(HeldTool)
 public:
  // Shown with any tool: the hand and the sleeve.
  ph::SceneObject* hand = nullptr;

  void start() override;
  void tick() override;

  // The model shown now; null for none.
  const HandModel* shown() const { return shown_; }

 private:
  struct Entry {
    HandModel* model = nullptr;
    bool held = false;
    std::uint64_t since = 0;  // when it was last taken in hand
  };
  std::vector<Entry> models_;
  std::uint64_t taken_ = 0;
  HandModel* shown_ = nullptr;
};

}  // namespace game

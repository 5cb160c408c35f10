#pragma once
// What the probes of both play modes (the stages and the find-objects mode)
// share: the ray from the centre of the screen, the purse labels, the
// teacher's capture signal, the action button, the front door and the main
// gate behind the open button, and the store's pause.
#include <optional>

#include "engine/core/script.hpp"

namespace ph {
class TextLabel;
}

namespace game {

class UISCRIPT;
class msgbox;
class Gameover;

class AimProbe : public ph::Script {
 public:
  UISCRIPT* ui = nullptr;
  ph::SceneObject* open = nullptr;
  ph::SceneObject* door = nullptr;
  ph::SceneObject* endpanel = nullptr;
  ph::SceneObject* bg = nullptr;
  msgbox* type = nullptr;
  ph::SceneObject* particle2 = nullptr;
  ph::TextLabel* cointext = nullptr;
  ph::TextLabel* startext = nullptr;
  ph::SceneObject* cfcanvas = nullptr;
  Gameover* Go = nullptr;

 protected:
  // What the centre of the screen shows within reach: null for nothing,
  // no value when there is no player's view (an opening view, a capture).
  std::optional<ph::SceneObject*> aimed();
  // The coin and star labels, from the store.
  void show_purse();
  void answer_capture();
  void show_action_button(bool on);
  // Aiming at the front door or the main gate offers the open button; false
  // for anything else.
  bool offer_door(ph::SceneObject& hit);
  // The open button for the door or gate offered; false when neither was.
  bool open_offered_door();
  // The store pauses play (time all but stopped), shows its panel, if any,
  // and hides the controls; closing it does the opposite.
  void pause_for_store(bool paused, ph::SceneObject* panel = nullptr);
};

}  // namespace game

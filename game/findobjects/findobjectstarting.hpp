#pragma once
// The start of the find-objects mode: the opening view holds for a moment,
// then play is handed over and the countdown starts.
#include "engine/core/script.hpp"
#include "game/common/hand_over.hpp"

namespace game {

// The mode has no mini-map and no energy bar: those hand-over fields stay empty.
class findobjectstarting : public ph::Script, public PlayHandOver {
  PH_COMPONENT(findobjectstarting)
 public:
  ph::SceneObject* countdown = nullptr;

  void start() override;
  // The hand-over to play, then the countdown; every action sets a state, so
  // running it twice is harmless.
  void skipfun();

 private:
  ph::Routine opening();
};

}  // namespace game

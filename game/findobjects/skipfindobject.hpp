#pragma once
// The skip button of the find-objects opening view: the hand-over at once.
#include "engine/core/script.hpp"

namespace game {

class findobjectstarting;

class skipfindobject : public ph::Script {
  PH_COMPONENT(skipfindobject)
 public:
  findobjectstarting* skip = nullptr;

  void skipbtnfun();
};

}  // namespace game

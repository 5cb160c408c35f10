#pragma once
// Sits on the find-objects hint button; the button itself calls the probe's
// hintbtnfun.
#include "engine/core/script.hpp"

namespace game {

class hintbtnfind : public ph::Script {
  PH_COMPONENT(hintbtnfind)
};

}  // namespace game

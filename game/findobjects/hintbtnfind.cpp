#include "game/findobjects/hintbtnfind.hpp"

#include "engine/scene_files/type_registry.hpp"

namespace game {

PH_REGISTER_TYPE(hintbtnfind) {}

}  // namespace game

/*
 * Describes a script type with no fields and no operations.
 */
#include "game/findobjects/hintbtnfind.hpp"

#include "engine/scene_files/type_builder.hpp"

namespace game {

PH_DESCRIBE_TYPE(hintbtnfind) {}

}  // namespace game

#include "game/characters/register_characters_types.hpp"

#include "engine/scene_files/type_registry.hpp"

namespace ph {

void register_characters_types(TypeRegistry& types) {
  PH_ADD_TYPE(types, TeacherAI);
  PH_ADD_TYPE(types, TeacherAttack);
}

}  // namespace ph

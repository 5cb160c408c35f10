#include "engine/register_engine_types.hpp"

#include "engine/anim/register_anim_types.hpp"
#include "engine/audio/register_audio_types.hpp"
#include "engine/nav/register_nav_systems.hpp"
#include "engine/physics/register_physics_types.hpp"
#include "engine/platform/register_platform_types.hpp"
#include "engine/scene_files/register_core_types.hpp"
#include "engine/ui/register_ui_types.hpp"
#include "engine/visual/register_visual_types.hpp"

namespace ph {

void register_engine_types(TypeRegistry& types) {
  register_core_types(types);
  register_physics_types(types);
  register_anim_types(types);
  register_audio_types(types);
  register_ui_types(types);
  register_visual_types(types);
  register_platform_types(types);
  // Not a type, but every program that loads scenes needs it the same way.
  register_nav_systems();
}

}  // namespace ph

// Every scene builds its navigation mesh when it has loaded.
#include "engine/nav/register_nav_systems.hpp"

#include "engine/nav/navigation.hpp"

namespace ph {

void register_nav_systems() {
  Scene::add_system_factory([](Scene& scene) { Navigation::of(scene); });
}

}  // namespace ph

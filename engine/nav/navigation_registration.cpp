// Every scene builds its navigation mesh when it has loaded.
#include "engine/nav/navigation.hpp"

namespace ph {
namespace {
[[maybe_unused]] const bool registered =
    Scene::add_system_factory([](Scene& scene) { Navigation::of(scene); });
}  // namespace
}  // namespace ph

#pragma once
// Finding where the player can stand to see and reach an object: a walkable
// spot near it with a clear line of sight from the eyes.
#include <optional>
#include <string>

#include "engine/core/math.hpp"

namespace ph {
class Scene;
class SceneObject;
class FirstPersonController;
}  // namespace ph

namespace ph::app {

struct Placement {
  Vec3 feet;    // where the player stands
  Vec3 aim_at;  // the point of the object to look at
};

// The point of `target` to aim at: the centre of its first collider, else
// its position.
Vec3 aim_point(const SceneObject& target);

// A walkable spot within `reach` of the target's collider from which the eye
// sees it unobstructed; nothing, with `why` set, when there is none.
std::optional<Placement> find_placement(Scene& scene, const FirstPersonController& player,
                                        const SceneObject& target, float reach, std::string& why);

// Moves the player there at once, at rest, looking at the point.
void place_player(FirstPersonController& player, const Placement& at);

}  // namespace ph::app

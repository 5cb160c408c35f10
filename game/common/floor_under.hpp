#pragma once
// What a foot stands on, for steps that sound like their floor: the player's
// and the teacher's.
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace ph {
class Scene;
}

namespace game {

// The material (scenes/materials.json) of the floor under `feet`, from a
// ray down a little above them; empty where there is no floor or it has
// no material.
std::string floor_under(ph::Scene& scene, ph::Vec3 feet);

// The entry of `clips` beside `material` in `floors`; `other` when the
// floor is not listed.
const std::string& clip_for_floor(const std::vector<std::string>& floors,
                                  const std::vector<std::string>& clips,
                                  const std::string& material, const std::string& other);

}  // namespace game

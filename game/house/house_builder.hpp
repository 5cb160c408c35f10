#pragma once
// Turns a checked plan into the objects of the house, in the scene-file
// format: one object per room (named after it, at the middle of its floor)
// holding its floor, ceiling, walls, door leaves and windows; one per stair;
// one per outside place holding its ground, garden walls and the main gate.
#include <nlohmann/json.hpp>

#include "game/house/house_plan.hpp"

namespace ph::house {

// `plan` must have passed check_plan().
nlohmann::json build_house(const Plan& plan);

}  // namespace ph::house

#pragma once
// The sides of a room as walls: which openings go through them, which
// stretches face outside, and the wall pieces left around the openings.
#include <string>
#include <vector>

#include "game/house/house_plan.hpp"

namespace ph::house {

struct Opening {
  Span along;
  double bottom = 0, top = 0;  // above the room's floor
  std::string source;          // "doors[3]", for messages
  const Door* door = nullptr;
  const Window* window = nullptr;
};

// The doors and windows through one side of a room, in order along the wall.
std::vector<Opening> openings(const Plan& plan, const Room& room, Side side);

// The stretches of a side that no other room of the same floor touches.
std::vector<Span> outside_stretches(const Plan& plan, const Room& room, Side side);

struct WallPiece {
  Span along;
  double bottom = 0, top = 0;
};

// A wall over `along`, from 0 to `height`, cut around the openings in it:
// full-height pieces between openings, and the parts below and above each.
std::vector<WallPiece> cut_wall(const Span& along, double height,
                                const std::vector<Opening>& openings);

}  // namespace ph::house

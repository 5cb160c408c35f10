#pragma once
#include <string>

namespace game {
// "   MM:SS": three blanks, whole minutes, then the seconds left over rounded
// to the nearest whole number (halves away from zero), each at least two
// digits, a minus sign in front of them below zero. 59.5 s reads "   00:60",
// as the game has always shown it; -0.5 s reads "   -01:-01".
std::string clock_text(double seconds);
}  // namespace game

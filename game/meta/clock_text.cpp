/*
 * Turns seconds into minutes and seconds behind three spaces, 90 becoming 01:30; infinite or NaN
 * input counts as zero.
 */
#include "game/meta/clock_text.hpp"

#include <cmath>
#include <cstdio>

namespace game {

std::string clock_text(double seconds) {
  if (!std::isfinite(seconds)) seconds = 0;
  double minutes = std::floor(seconds / 60);
  double rest = std::round(std::fmod(seconds, 60));
  char buf[64];
  std::snprintf(buf, sizeof buf, "   %02.0f:%02.0f", minutes, rest);
  return buf;
}

}  // namespace game

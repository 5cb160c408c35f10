#include "game/common/clock_text.hpp"

#include <cmath>
#include <cstdio>

namespace game {
namespace {

// At least two digits, the sign (if any) in front of them: "05", "-01".
std::string two_digits(double v) {
  if (v == 0) v = 0;  // no "-00"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%02.0f", v < 0 ? "-" : "", std::fabs(v));
  return buf;
}

}  // namespace

std::string clock_text(double seconds) {
  if (!std::isfinite(seconds)) seconds = 0;
  return "   " + two_digits(std::floor(seconds / 60)) + ":" +
         two_digits(std::round(std::fmod(seconds, 60)));
}

}  // namespace game

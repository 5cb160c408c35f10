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
  const double minutes = std::floor(seconds / 60);
  const double secs = std::round(std::fmod(seconds, 60));
  // Clocks show it every frame and it changes once a second: format only
  // when the minutes or seconds shown change (-0 and 0 show the same).
  thread_local double last_minutes = std::nan(""), last_secs = std::nan("");
  thread_local std::string last;
  if (minutes == last_minutes && secs == last_secs) return last;
  last_minutes = minutes;
  last_secs = secs;
  last = "   " + two_digits(minutes) + ":" + two_digits(secs);
  return last;
}

}  // namespace game

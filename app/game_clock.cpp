/*
 * Drives the engine's wall clock from game time and converts moments to and from one fixed UTC
 * spelling. The clock is a closure over a start moment and the unscaled time at which it was set,
 * so it has no state to advance.
 */
#include "app/game_clock.hpp"

#include <cstdio>

#include "app/number_words.hpp"
#include "engine/core/engine.hpp"

namespace ph::app {
namespace {

using namespace std::chrono;

bool digits(std::string_view text, std::size_t at, std::size_t n, int& out) {
  if (at + n > text.size()) return false;
  std::int64_t v = 0;
  // Each character is tested because parse_whole would accept a sign, as in -5.
  for (std::size_t i = at; i < at + n; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  if (!parse_whole(text.substr(at, n), v)) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

void set_game_clock(Engine& engine, UtcTime at) {
  const double from = engine.time().unscaled_time();
  // Holds the engine by reference, so the engine must outlive the closure. Set at 12.0 and read at
  // 14.5, it gives the start moment plus 2.5 seconds.
  engine.set_wall_clock([&engine, at, from] {
    duration<double> passed(engine.time().unscaled_time() - from);
    return at + duration_cast<system_clock::duration>(passed);
  });
}

std::optional<UtcTime> parse_utc(std::string_view t) {
  // YYYY-MM-DDTHH:MM:SSZ
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (t.size() != 20 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' ||
      t[16] != ':' || t[19] != 'Z')
    return std::nullopt;
  if (!digits(t, 0, 4, y) || !digits(t, 5, 2, mo) || !digits(t, 8, 2, d) || !digits(t, 11, 2, h) ||
      !digits(t, 14, 2, mi) || !digits(t, 17, 2, s))
    return std::nullopt;
  year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // ok() turns down dates such as 30 February; a leap second written as 60 is refused too.
  if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  return sys_days(date) + hours(h) + minutes(mi) + seconds(s);
}

std::string format_utc(UtcTime t) {
  // floor rounds towards the past even before 1970, so the time of day is never negative: half a
  // second before the epoch gives 23:59:59 of the day before.
  auto secs = floor<seconds>(t);
  auto day_start = floor<days>(secs);
  year_month_day date(day_start);
  hh_mm_ss<seconds> time(secs - day_start);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return buf;
}

}  // namespace ph::app

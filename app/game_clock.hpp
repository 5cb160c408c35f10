#pragma once
// A wall clock that runs with the game instead of the machine: set to a
// moment, it moves on with the engine's unscaled time, so a scenario or a
// recorded session sees the same dates every time it runs.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace ph {
class Engine;
}

namespace ph::app {

using UtcTime = std::chrono::system_clock::time_point;

// From now on the engine's wall clock reads `at`, plus the unscaled game
// time that passes from here.
void set_game_clock(Engine& engine, UtcTime at);

// "2027-01-05T10:00:00Z"; nothing for anything else (or an impossible date).
std::optional<UtcTime> parse_utc(std::string_view text);
// The same form, to the whole second (rounded down).
std::string format_utc(UtcTime t);

}  // namespace ph::app

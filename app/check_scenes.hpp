#pragma once
#include <iosfwd>

namespace ph::app {
struct Runtime;
// Loads every scene of the build list; prints each problem and returns 0 when
// there was none, else 1.
int check_scenes(Runtime& runtime, std::ostream& out);
}  // namespace ph::app

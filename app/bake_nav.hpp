#pragma once
#include <iosfwd>

namespace ph::app {
struct Runtime;
// Loads every scene of the build list and writes its navigation data next to
// the scene files where the file there is missing or stale. One line a
// scene; 0 when all went well, else 1.
int bake_nav(Runtime& runtime, std::ostream& out);
}  // namespace ph::app

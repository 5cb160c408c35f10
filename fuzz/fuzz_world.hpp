#pragma once
// The game as the program sets it up (every type, the build list, the
// stories, an in-memory store), made once per fuzzing process.
#include <memory>

#include "app/runtime.hpp"

namespace ph::fuzz {

// Logs are off: the inputs are meant to be wrong.
app::Runtime& game_runtime();

}  // namespace ph::fuzz

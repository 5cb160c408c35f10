#pragma once
#include <optional>
#include <string_view>

namespace game {
// The objective of the scene at this build index, or nothing for indices
// outside 2 to 18.
std::optional<std::string_view> objective_text(int build_index);
}  // namespace game

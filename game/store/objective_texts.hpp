#pragma once
#include <optional>
#include <string_view>

namespace game {
// The objective of the scene at this build index, from its story; nothing
// for a scene without one.
std::optional<std::string_view> objective_text(int build_index);
}  // namespace game

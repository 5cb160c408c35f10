#pragma once
#include <optional>
#include <string_view>

namespace game {

class raycastescript;

// The hint of a stage (by its build index) for the probe's state; nothing
// for a scene without hints.
std::optional<std::string_view> stage_hint(int build_index, const raycastescript& ray);

}  // namespace game

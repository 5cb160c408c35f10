// The scene objectives, by build index, from the scenes' stories.
#include "game/store/objective_texts.hpp"

#include "game/stage/mission_book.hpp"

namespace game {

std::optional<std::string_view> objective_text(int build_index) {
  const StageMission* story = missions().by_build_index(build_index);
  if (!story || !story->objective) return std::nullopt;
  return std::string_view(*story->objective);
}

}  // namespace game

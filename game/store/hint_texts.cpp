// The stage hints, from the stage's story: one text while the story's
// condition holds, the other while it does not.
#include "game/store/hint_texts.hpp"

#include "engine/scene_files/type_registry.hpp"
#include "game/stage/mission_book.hpp"
#include "game/stage/raycastescript.hpp"

namespace game {

std::optional<std::string_view> stage_hint(int build_index, const raycastescript& ray) {
  const StageMission* story = missions().by_build_index(build_index);
  if (!story || !story->hint) return std::nullopt;
  const StageHint& h = *story->hint;
  bool holds = true;
  if (h.when == StageHint::When::flag) holds = ray.*h.flag;
  if (h.when == StageHint::When::field_set) {
    // Set means the object is there, active or not.
    const ph::FieldInfo* f = h.field.field;
    holds = f && f->get_object && f->get_object(ray, std::nullopt) != nullptr;
  }
  return holds ? std::string_view(h.holds) : std::string_view(h.otherwise);
}

}  // namespace game

/*
 * Turns the teacher's mode and awareness into HUD output each tick. The mode picks a word, the
 * word picks the bar's colour, and awareness sets the fill's width. Any of the linked parts may be
 * null, in which case that part is left out.
 */
#include "game/characters/awareness_meter.hpp"

#include <algorithm>

#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text_label.hpp"
#include "game/characters/teacher_ai.hpp"

namespace ph {

PH_DESCRIBE_TYPE(AwarenessMeter) {
  t.field("teacher", &AwarenessMeter::teacher);
  t.field("label", &AwarenessMeter::label);
  t.field("bar", &AwarenessMeter::bar);
  t.field("fill", &AwarenessMeter::fill);
  t.field("full_width", &AwarenessMeter::full_width);
}

const char* AwarenessMeter::word() const {
  if (!teacher || !teacher->object().active_in_scene()) return "calm";
  switch (teacher->mode()) {
    case TeacherAI::Mode::patrol:
      return "calm";
    case TeacherAI::Mode::suspicious:
      return "suspicious";
    case TeacherAI::Mode::search:
      return "searching";
    case TeacherAI::Mode::chase:
    case TeacherAI::Mode::attack:
      return "chasing";
  }
  return "calm";
}

void AwarenessMeter::tick() {
  const char* w = word();
  float level = teacher && teacher->object().active_in_scene() ? teacher->awareness() : 0;
  // While she searches, the fill shows at least 0.6, which is 96 of the default width of 160.
  if (teacher && teacher->mode() == TeacherAI::Mode::search) level = std::max(level, 0.6f);
  if (label) label->text = w;
  if (fill) fill->size.x = full_width * std::clamp(level, 0.0f, 1.0f);
  if (bar) {
    std::string_view s = w;
    // These strings must match what word() returns, since an unmatched word falls through to the
    // red of a chase.
    Color c = s == "calm"         ? Color::bytes(90, 200, 110, 200)
              : s == "suspicious" ? Color::bytes(250, 210, 60, 230)
              : s == "searching"  ? Color::bytes(250, 140, 40, 240)
                                  : Color::bytes(230, 40, 40, 250);
    bar->set_color(c);
  }
}

}  // namespace ph

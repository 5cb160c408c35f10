#include "game/findobjects/countdownscript.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/scene_files/type_registry.hpp"
#include "engine/ui/text_label.hpp"
#include "game/common/object_ops.hpp"
#include "game/meta/clock_text.hpp"
#include "game/stage/gameover.hpp"

namespace game {

PH_REGISTER_TYPE(countdownscript) {
  t.field("timerText", &countdownscript::timerText);
  t.field("time", &countdownscript::time);
  t.field("script", &countdownscript::script);
  t.field("cfcanvas", &countdownscript::cfcanvas);
}

namespace {

std::string signed_part(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%02.0f", v < 0 ? "-" : "", std::fabs(v));
  return buf;
}

}  // namespace

std::string countdown_text(double seconds) {
  if (!(seconds < 0)) return clock_text(seconds);
  // The same rule as above zero, with the sign in front of two digits.
  return "   " + signed_part(std::floor(seconds / 60)) + ":" +
         signed_part(std::round(std::fmod(seconds, 60)));
}

void countdownscript::tick() {
  if (!timerText) return;
  time -= static_cast<float>(ph::Script::time().delta_time());
  if (time < 0.1f) {
    set_active(script ? script->bg : nullptr, true);
    set_active(script ? script->endpanel : nullptr, true);
    set_active(cfcanvas, false);
    ph::log_info("Time Finish ???");
  }
  timerText->text = countdown_text(time);
}

}  // namespace game

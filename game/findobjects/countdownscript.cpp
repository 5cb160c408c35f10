/*
 * Takes the frame time off the seconds left and writes the rest to a label. At the end it switches
 * on the background and panel held by the Gameover script.
 */
#include "game/findobjects/countdownscript.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/text_label.hpp"
#include "game/common/clock_text.hpp"
#include "game/common/object_ops.hpp"
#include "game/stage/gameover.hpp"

namespace game {

PH_DESCRIBE_TYPE(countdownscript) {
  t.field("timerText", &countdownscript::timerText);
  t.field("time", &countdownscript::time);
  t.field("script", &countdownscript::script);
  t.field("cfcanvas", &countdownscript::cfcanvas);
}

void countdownscript::tick() {
  // Without a label the clock stands still as well, so the time never runs out.
  if (!timerText) return;
  time -= static_cast<float>(ph::Script::time().delta_time());
  const bool over = time < 0.1f;
  // Runs on each tick below 0.1, so a panel switched off meanwhile is switched on again.
  if (over) {
    set_active(script ? script->bg : nullptr, true);
    set_active(script ? script->endpanel : nullptr, true);
    set_active(cfcanvas, false);
  }
  if (time_up_log_.rise(over)) ph::log_info("Time Finish ???");
  timerText->text = clock_text(time);
}

}  // namespace game

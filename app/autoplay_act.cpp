// A step of the chain, once its target is chosen: there, aim, press, and wait for it to land.
#include "app/autoplay_bot.hpp"

#include "engine/core/log.hpp"
#include "engine/store/settings_store.hpp"
#include "game/state/keys.hpp"

namespace ph::app {

void Autoplay::Bot::walking() {
  if (walk_on()) enter(Phase::aim);
}

void Autoplay::Bot::aim() {
  bool lined_up = turn_toward(aim_point(*target_));
  if (aimed_at(*target_)) {
    enter(Phase::press);  // the probe sees the same on the next frame
    return;
  }
  if (!lined_up || phase_time() < 0.5) return;
  // Lined up and still not on it: something stands between. Stand on the
  // very spot the line of sight was found from, once.
  if (!closer_tried_ && plan(spot_.feet, 0.08f)) {
    closer_tried_ = true;
    enter(Phase::walk);
    return;
  }
  fail("cannot get \"" + target_->path() + "\" under the crosshair: " + in_sight());
}

void Autoplay::Bot::press_action() {
  if (!aimed_at(*target_)) {
    enter(Phase::aim);
    return;
  }
  Button* use = button_named(scene(), "trapbtn");
  const std::string& offered = engine_.store().get_string(game::keys::trap);
  if (pressable(use) && offered == code()) {
    press(use);
    enter(Phase::settle);
    return;
  }
  // The HUD may be away for a moment (stage 14 hides it while the rats run).
  if (phase_time() < 8) return;
  if (!pressable(use))
    fail("the action button is not offered at \"" + target_->path() + "\"");
  else
    fail("the probe offers \"" + offered + "\" at \"" + target_->path() + "\", not \"" + code() +
         "\"");
}

void Autoplay::Bot::settle() {
  if (phase_time() < kSettle) return;
  log_info("autoplay: stage ", result.stage, " step ", index_ + 1, "/", codes_.size(), " ", code(),
           " at \"", target_name_, "\": ", one_decimal(now() - step_started_), " s");
  log_debug("autoplay: walked ", one_decimal(walked_), " m");
  ++index_;
  walked_ = 0;
  step_started_ = now();
  target_ = nullptr;
  enter(index_ < codes_.size() ? Phase::choose : Phase::exit);
}

}  // namespace ph::app

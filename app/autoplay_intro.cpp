// The objective panel and the intro, up to the hand-over to the player.
#include "app/autoplay_bot.hpp"

#include "engine/core/camera.hpp"
#include "engine/platform/first_person_controller.hpp"

namespace ph::app {

void Autoplay::Bot::start() {
  Button* ok = button_named(scene(), "ok");
  if (pressable(ok)) {
    press(ok);
    enter(Phase::intro);
  } else if (phase_time() > 30) {
    fail("the OK button of the objective panel never became usable");
  }
}

void Autoplay::Bot::intro() {
  Button* skip = button_named(scene(), "skipbutton");
  if (!skip_pressed_ && pressable(skip)) {
    press(skip);
    skip_pressed_ = true;
    return;
  }
  // The player's own view is back: the intro is over, skipped or played out.
  bool view = player_->camera && player_->camera->active_in_scene() && main_camera(scene());
  if (view && (skip_pressed_ || phase_time() > 1)) {
    build_bump_mesh();  // with the teacher where she now stands
    play_started_ = step_started_ = now();
    walked_ = 0;
    enter(Phase::choose);
  } else if (phase_time() > 90) {
    fail("the intro never handed over to the player");
  }
}

}  // namespace ph::app

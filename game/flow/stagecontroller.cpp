/*
 * Runs the stage-choice screen from a page number, a chosen stage and the saved values in the
 * store. The tick rereads the store every frame, refreshes the coin text, opens the stages whose
 * keys are set and glides the cards of the current page into view. The paging handlers merely
 * change count, and the next tick moves the cards and sets the arrows to match. A stage press
 * records level, which load_chosen later turns into a scene name, either at once or after the
 * tutorial delay.
 */
#include "game/flow/stagecontroller.hpp"

#include <cmath>
#include <string>

#include "engine/anim/tween.hpp"
#include "engine/core/ad_services.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/log.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text_label.hpp"
#include "game/common/object_ops.hpp"
#include "game/state/keys.hpp"

namespace game {

PH_DESCRIBE_TYPE(stagecontroller) {
  using S = stagecontroller;
  t.field("next", &S::next);
  t.field("rev", &S::rev);
  t.field("totalcoins", &S::totalcoins);
  t.field("loading", &S::loading);
  t.field("tutorial", &S::tutorial);
  t.field("images", &S::images);
  t.field("btns", &S::btns);
  t.field("LOCKS", &S::LOCKS);
  t.op("nextfun", &S::nextfun);
  t.op("revfun", &S::revfun);
  t.op("stagebtn", &S::stagebtn);
  t.op("selectbtn", &S::selectbtn);
  t.op("homebtn", &S::homebtn);
  t.finds("select", "bg", "LOCK1", "LOCK2", "LOCK3", "LOCK4", "LOCK5", "LOCK6", "LOCK7", "LOCK8",
          "LOCK9", "LOCK10", "LOCK11", "LOCK12", "LOCK13", "LOCK14", "LOCK15");
}

namespace {
// Local y of a card in view and of a card parked off its page.
constexpr float kOnPage = -20;
constexpr float kOffPage = 588;

ph::SceneObject* at(const std::vector<ph::SceneObject*>& list, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size()
             ? list[static_cast<std::size_t>(index)]
             : nullptr;
}
}  // namespace

void stagecontroller::start() {
  count = 0;
  ad_display().showVideoAd();
}

void stagecontroller::click() {
  play_sound(find("bg"));
}

void stagecontroller::open_stages(int up_to) {
  for (int k = 0; k < up_to; ++k) {
    set_interactable(at(btns, k), true);
    set_image_enabled(at(LOCKS, k), false);
  }
}

void stagecontroller::send_card(int card, float height, float seconds) {
  ph::SceneObject* o = find("LOCK" + std::to_string(card));
  if (!o) return;
  // A move already heading there is left to finish, so the card glides
  // and then rests instead of starting over every frame.
  ph::Tween& tween = ph::Tween::on(*o);
  // A card within a millimetre of its goal needs no new move. The exact comparison with the
  // tween's target works because both heights come from the same two constants.
  bool there = std::fabs(o->local_position().y - height) < 1e-3f;
  if (there || (tween.busy(1) && tween.target(1) == height)) return;
  tween.move_local(1, height, seconds);
}

void stagecontroller::tick() {
  ph::KeyValueStore& s = store();
  if (totalcoins) totalcoins->text = std::to_string(s.get_int(keys::coins));

  // Unlocks: a key at 1 opens its stage and every stage below it.
  set_interactable(at(btns, 0), true);
  if (s.get_int("level15") == 1)
    open_stages(15);
  else
    set_image_enabled(at(LOCKS, 0), false);
  for (int n = 2; n <= 14; ++n)
    if (s.get_int(keys::level(n)) == 1) open_stages(n);

  // Pages: three cards a page.
  if (count < 0 || count > 4) return;
  auto arrows = [&] {
    if (rev) rev->interactable = count != 0;
    if (next) next->interactable = count != 4;
  };
  if (count == 0) arrows();
  for (int card = 1; card <= 15; ++card) {
    // Integer division gives the page: card 7 yields 6 / 3 = 2, so it shows when count is 2.
    bool here = (card - 1) / 3 == count;
    float seconds = (card == 1 && count > 0) ? 1.0f : 2.0f;
    send_card(card, here ? kOnPage : kOffPage, seconds);
  }
  if (count != 0) arrows();
}

void stagecontroller::nextfun() {
  // Nothing here stops at the last page; tick disables the arrow at 4 and moves no cards while
  // count is out of range. The comparison only keeps the increment from overflowing.
  count = count < INT32_MAX ? count + 1 : count;
  click();
}

void stagecontroller::revfun() {
  count = count > INT32_MIN ? count - 1 : count;
  click();
}

void stagecontroller::stagebtn(int i) {
  ph::log_info(i);
  // Stages count from 1 and the list from 0, so stage 3 shows images[2].
  set_active(at(images, i - 1), true);
  level = i;
  if (ph::SceneObject* select = find("select")) set_interactable(select, true);
  click();
}

void stagecontroller::load_chosen() {
  load_scene("scene" + std::to_string(level));
}

void stagecontroller::selectbtn() {
  click();
  int tutorial_seen = store().get_int(keys::tutorial);
  if (tutorial_seen == 1) {
    set_time_scale(1);
    load_chosen();
  } else if (tutorial_seen == 0) {
    set_active(tutorial, true);
    start_routine(delay());
    // Saved as soon as the tutorial opens, so the next select takes the branch that loads without
    // waiting.
    store().set_int(keys::tutorial, 1);
    set_time_scale(1);
  }
  set_active(loading, true);
}

ph::Routine stagecontroller::delay() {
  co_await ph::wait_seconds(8);
  set_time_scale(1);
  // The scene name is built after the wait, so it follows the level held at that moment.
  load_chosen();
}

void stagecontroller::homebtn() {
  load_scene("MAINSCREEN");
  click();
}

}  // namespace game

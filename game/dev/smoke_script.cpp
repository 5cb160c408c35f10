/*
 * Shows the stored coins and a running clock on two labels. Two routines begun at start do the
 * timed work: one shows the panel after a delay, the other counts real seconds. The buttons change
 * coins only in the store, and the next tick copies the total to the label.
 */
#include "game/dev/smoke_script.hpp"

#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/text_label.hpp"

namespace game {

PH_DESCRIBE_TYPE(smokescript) {
  t.field("coinlabel", &smokescript::coinlabel);
  t.field("panel", &smokescript::panel);
  t.field("clocklabel", &smokescript::clocklabel);
  t.field("delay", &smokescript::delay);
  t.op("addcoin", &smokescript::addcoin);
  t.op("addcoins", &smokescript::addcoins);
  t.op("hidepanel", &smokescript::hidepanel);
  t.finds("bg");
}

void smokescript::start() {
  store().add_int("smoke_runs", 1);
  start_routine(show_panel_later());
  start_routine(count_real_seconds());
}

void smokescript::tick() {
  if (coinlabel) coinlabel->text = std::to_string(store().get_int("coins"));
}

void smokescript::addcoin() {
  addcoins(1);
}

void smokescript::addcoins(int amount) {
  store().add_int("coins", amount);
  if (ph::SceneObject* bg = find("bg"))
    if (auto* click = bg->get<ph::AudioSource>()) click->play();
}

void smokescript::hidepanel() {
  if (panel) panel->set_active(false);
}

ph::Routine smokescript::show_panel_later() {
  // Hiding the panel before the delay ends does not cancel this wait, so the panel still appears.
  co_await ph::wait_seconds(delay);
  if (panel) panel->set_active(true);
}

ph::Routine smokescript::count_real_seconds() {
  for (int s = 1;; ++s) {
    // Suspends the endless loop once a round; without it the loop would never give control back.
    co_await ph::wait_real_seconds(1);
    if (clocklabel) clocklabel->text = std::to_string(s);
  }
}

}  // namespace game

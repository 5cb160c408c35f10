/*
 * Runs the energy meter from a counter in the store: -1 is full, 0 to 6 means the segments up to
 * that index are spent, and 7 is empty. start draws the stored state, then tick counts the seconds
 * down and moves the counter on one step at a time. usecoins and the video write -1 to the store
 * first and then call refilled, which reads it back to redraw the meter and bring the player back.
 * checkenergy handles a meter that is already empty when the stage starts.
 */
#include "game/meta/energyscript.hpp"

#include <string>

#include "engine/core/key_value_store.hpp"
#include "engine/core/time.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/text_label.hpp"
#include "game/common/clock_text.hpp"
#include "game/common/object_ops.hpp"
#include "game/common/rewarded_video.hpp"
#include "game/state/keys.hpp"

namespace game {

PH_DESCRIBE_TYPE(energyscript) {
  using E = energyscript;
  t.field("player", &E::player);
  t.field("popup", &E::popup);
  t.field("energybar", &E::energybar);
  t.field("bar", &E::bar);
  t.field("timerText", &E::timerText);
  t.field("time", &E::time);
  t.field("energybottle", &E::energybottle);
  t.field("bottlecount", &E::bottlecount);
  t.field("msg", &E::msg);
  t.op("usecoins", &E::usecoins);
  t.op("energy1", &E::energy1);
  t.op("energy2", &E::energy2);
  t.op("energy3", &E::energy3);
  t.op("energy4", &E::energy4);
  t.op("watchadvideo", &E::watchadvideo);
  t.op("RewardedvideoforStars", &E::RewardedvideoforStars);
}

PH_DESCRIBE_TYPE(checkenergy) {
  t.field("player", &checkenergy::player);
  t.field("popup", &checkenergy::popup);
}

void energyscript::start() {
  energybottle = store().get_int(keys::ebottle);
  show_bottles();
  check();
}

// An index outside energybar is ignored, so a scene may list fewer than eight segments.
void energyscript::segment(int index, bool shown) {
  if (index >= 0 && static_cast<std::size_t>(index) < energybar.size())
    set_image_enabled(energybar[static_cast<std::size_t>(index)], shown);
}

// With 3 stored, segments 0 to 3 are switched off and the others stay as they are; a value outside
// -1 to 7 changes nothing.
void energyscript::check() {
  int b = store().get_int(keys::bar);
  if (b >= 0 && b <= 7) {
    for (int k = 0; k <= b; ++k) segment(k, false);
  } else if (b == -1) {
    for (int k = 0; k < 8; ++k) segment(k, true);
  }
}

void energyscript::uncheck() {
  if (store().get_int(keys::bar) == -1)
    for (int k = 0; k < 8; ++k) segment(k, true);
}

void energyscript::show_bottles() {
  if (bottlecount) bottlecount->text = std::to_string(store().get_int(keys::ebottle));
}

void energyscript::tick() {
  ph::KeyValueStore& s = store();
  // Energy bought in the stage's store: a full meter.
  if (s.get_string(keys::storeitem) == "energyi") {
    s.set_string(keys::storeitem, "default");
    s.set_int(keys::bar, -1);
    refilled();
  }
  // An empty meter (7) stops here until something refills it. A scene without a timer label stops
  // here too, so its meter does not drain.
  if (!timerText || s.get_int(keys::bar) > 6 || s.get_int(keys::ebottle) < 0) return;
  // The field named time hides the base class's time(), hence the qualified call.
  time -= static_cast<float>(ph::Script::time().delta_time());
  if (time < 0.1f) {
    time = 60;
    // The new count is also the index of the segment just spent: from full, -1 becomes 0 and
    // segment 0 goes dark.
    bar = s.add_int(keys::bar, 1);
    segment(bar, false);
    if (bar == 7) {
      if (s.get_int(keys::ebottle) < 1) {
        set_active(player, false);
        set_active(popup, true);
      } else {
        s.add_int(keys::ebottle, -1);
        s.set_int(keys::bar, -1);
        show_bottles();
        for (int k = 0; k < 8; ++k) segment(k, true);
      }
    }
  }
  timerText->text = clock_text(time);
}

// The counter must be written before this call, because uncheck redraws from the store and does
// nothing unless it finds -1. A pack bought at 3 leaves the spent segments dark.
void energyscript::refilled() {
  set_active(popup, false);
  uncheck();
  set_active(player, true);
}

void energyscript::usecoins() {
  store().set_int(keys::bar, -1);
  store().add_int(keys::coins, -50);
  refilled();
}

void energyscript::pack(int price, int bottles) {
  ph::KeyValueStore& s = store();
  // The free pack has no price to test: it is given whatever the balance.
  if (price > 0) {
    if (s.get_int(keys::coins) < price) return;
    s.add_int(keys::coins, -price);
  }
  s.add_int(keys::ebottle, bottles);
  // Bought on an empty meter, one of the new bottles refills it at once, so
  // the player is not left playing on a meter that never drains again.
  if (s.get_int(keys::bar) == 7) {
    // Starting with no bottles, a pack of 2 ends as a full meter and 1 bottle.
    s.add_int(keys::ebottle, -1);
    s.set_int(keys::bar, -1);
  }
  refilled();
  show_bottles();
}

void energyscript::energy1() {
  pack(0, 2);
}
void energyscript::energy2() {
  pack(100, 4);
}
void energyscript::energy3() {
  pack(250, 6);
}
void energyscript::energy4() {
  pack(500, 8);
}

void energyscript::watchadvideo() {
  RewardedvideoforStars();
}

void energyscript::RewardedvideoforStars() {
  offer_rewarded_video(*this, msg, [this] {
    store().set_int(keys::bar, -1);
    refilled();
  });
}

void checkenergy::start() {
  ph::KeyValueStore& s = store();
  if (s.get_int(keys::bar) != 7) return;
  const int bottles = s.get_int(keys::ebottle);
  if (bottles == 0) {
    set_active(player, false);
    set_active(popup, true);
  } else if (bottles > 0) {
    // A stored bottle refills the meter, as when it empties in play; the
    // meter draws itself full when it starts.
    s.add_int(keys::ebottle, -1);
    s.set_int(keys::bar, -1);
  }
}

}  // namespace game

/*
 * Drives the main menu by reading the store at every tick and reacting to button calls. start puts
 * the time scale back to normal, opens the daily and promotion panels if the store's timer value
 * is 0, and looks up the label for the saving notice. From then on tick copies the balance and the
 * saving state into their labels, so code that pays coins need not tell the menu. The buttons load
 * scenes, switch panels, open links or offer a video.
 */
#include "game/meta/mainscript.hpp"

#include <cstdlib>
#include <string>

#include "engine/core/key_value_store.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/open_url.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/text_label.hpp"
#include "game/common/object_ops.hpp"
#include "game/common/rewarded_video.hpp"
#include "game/state/keys.hpp"
#include "game/state/rewards.hpp"

namespace game {

PH_DESCRIBE_TYPE(mainscript) {
  using M = mainscript;
  t.field("daily", &M::daily);
  t.field("totalcoins", &M::totalcoins);
  t.field("dailycanvas", &M::dailycanvas);
  t.field("STOREPANEL", &M::STOREPANEL);
  t.field("ad", &M::ad);
  t.field("msg", &M::msg);
  t.field("loading", &M::loading);
  t.field("promoUrl", &M::promoUrl);
  t.field("secondUrl", &M::secondUrl);
  t.op("Playbtn", &M::Playbtn);
  t.op("morebtn", &M::morebtn);
  t.op("ratebtn", &M::ratebtn);
  t.op("INSTANTWIN", &M::INSTANTWIN);
  t.op("teasurefun", &M::teasurefun);
  t.op("dailyreward", &M::dailyreward);
  t.op("STORE", &M::STORE);
  t.op("EXIT", &M::EXIT);
  t.op("CrossButton", &M::CrossButton);
  t.op("smallAdButton", &M::smallAdButton);
  t.op("AdButton", &M::AdButton);
  t.op("advideo", &M::advideo);
  t.op("Rewardedvideo", &M::Rewardedvideo);
  // The names given here are the ones start and click look up with find.
  t.finds("bg");
  t.finds("savingnotice");
}

// An empty line stands for normal saving, so the label can stay in place and simply show nothing.
const char* mainscript::saving_notice(ph::SavingState state) {
  switch (state) {
    case ph::SavingState::not_saving:
      return "Progress is not being saved";
    case ph::SavingState::newer_store:
      return "A newer version's store: not saving";
    case ph::SavingState::saving:
      break;
  }
  return "";
}

void mainscript::start() {
  // A stage left from its pause panel arrives here almost stopped.
  set_time_scale(1);
  // Writing 1 keeps the panels from opening again on later visits to the menu, until DailyRewards
  // finds a reward ready and writes 0.
  if (store().get_int(keys::timer) == 0) {
    set_canvas_enabled(daily, true);
    set_active(ad, true);
    store().set_int(keys::timer, 1);
  }
  // Looked up once and kept for tick; in a scene without this object the pointer stays null and
  // tick skips the notice.
  if (ph::SceneObject* notice = find("savingnotice")) saving_label_ = notice->get<ph::TextLabel>();
}

void mainscript::tick() {
  if (totalcoins) totalcoins->text = std::to_string(store().get_int(keys::coins));
  // Saving can stop or come back while the menu is open.
  if (saving_label_) saving_label_->text = saving_notice(store().saving_state());
}

void mainscript::click() {
  play_sound(find("bg"));
}

void mainscript::Playbtn() {
  load_scene("levelselection");
  click();
}

void mainscript::morebtn() {
  Playbtn();
}

void mainscript::ratebtn() {
  Playbtn();
}

void mainscript::INSTANTWIN() {
  load_scene("Sample");
  click();
}

void mainscript::teasurefun() {
  set_active(loading, true);
  load_scene("findobjects");
}

// The canvas is switched on as well as the object, since a panel hidden by switching off its
// canvas would stay hidden if it were only made active.
void mainscript::dailyreward() {
  set_active(dailycanvas, true);
  set_canvas_enabled(dailycanvas, true);
  click();
}

void mainscript::STORE() {
  set_active(STOREPANEL, true);
}

// Closes the store panel; the menu itself stays open.
void mainscript::EXIT() {
  set_active(STOREPANEL, false);
  click();
}

void mainscript::CrossButton() {
  set_active(ad, false);
}

// An unset or empty variable falls through to promoUrl without a word, while one that cannot be
// opened is logged first. The result may be empty, and smallAdButton then opens nothing.
std::string mainscript::promo_address() const {
  const char* env = std::getenv("PRANKHOUSE_PROMO_URL");
  if (env && *env) {
    if (ph::is_openable_url(env)) return env;
    ph::log_warn(
        "mainscript: PRANKHOUSE_PROMO_URL is not a plain http or https address; using "
        "the scene's");
  }
  return promoUrl;
}

void mainscript::smallAdButton() {
  std::string url = promo_address();
  if (url.empty()) {
    ph::log_debug("mainscript: no promoted app is set");
    return;
  }
  open_url(url);
}

void mainscript::AdButton() {
  if (secondUrl.empty()) {
    ph::log_debug("mainscript: the second link is not set");
    return;
  }
  open_url(secondUrl);
}

void mainscript::advideo() {
  Rewardedvideo();
}

void mainscript::Rewardedvideo() {
  offer_rewarded_video(*this, msg, [this] { pay_rewarded_video(store()); });
}

}  // namespace game

/*
 * Opens and closes the coin and star panels over a stage. Each buy method calls open first, which
 * notes the time scale and the state of the controls and slows play, and then switches the
 * objects. The matching close method puts back what was noted. The two videos pay into the store
 * and leave the panels as they are.
 */
#include "game/meta/purchasecoin.hpp"

#include "engine/core/key_value_store.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "game/common/object_ops.hpp"
#include "game/common/rewarded_video.hpp"
#include "game/state/keys.hpp"
#include "game/state/rewards.hpp"

namespace game {

PH_DESCRIBE_TYPE(purchasecoin) {
  using P = purchasecoin;
  t.field("bg", &P::bg);
  t.field("starpanel", &P::starpanel);
  t.field("coinpanel", &P::coinpanel);
  t.field("cfcanvas", &P::cfcanvas);
  t.field("msg", &P::msg);
  t.op("buystars", &P::buystars);
  t.op("buycoins", &P::buycoins);
  t.op("closecoinsbuy", &P::closecoinsbuy);
  t.op("closestarsbuy", &P::closestarsbuy);
  t.op("watchvideoforcoin", &P::watchvideoforcoin);
  t.op("watchvideoforstar", &P::watchvideoforstar);
  t.op("RewardedvideoforCoins", &P::RewardedvideoforCoins);
  t.op("RewardedvideoforStars", &P::RewardedvideoforStars);
  t.finds("pause");
}

// Must run before the panel and cfcanvas are switched, because it reads both. A first press at
// normal speed notes 1 and true; a second press finds the panel active and keeps them, where
// noting again would store 0.01 and false and closing would leave the stage slowed.
void purchasecoin::open(ph::SceneObject* panel, Found& found) {
  // Opened again while open, it keeps what it found the first time.
  if (!panel || !panel->active_self())
    found = {time().time_scale(), !cfcanvas || cfcanvas->active_self()};
  set_time_scale(0.01);
}

void purchasecoin::close(ph::SceneObject* panel, Found& found) {
  set_time_scale(found.time_scale);
  set_active(bg, false);
  set_active(panel, false);
  set_active(cfcanvas, found.controls);
  // Back to scale 1 and controls on, so a second close gives normal play.
  found = {};
}

void purchasecoin::buystars() {
  // Each panel has its own record, so opening one over the other does not overwrite what the first
  // one found.
  open(starpanel, star_found_);
  set_active(bg, true);
  set_active(starpanel, true);
  set_active(cfcanvas, false);
  play_sound(find("pause"));
}

void purchasecoin::buycoins() {
  open(coinpanel, coin_found_);
  set_active(coinpanel, true);
  set_active(bg, true);
  set_active(cfcanvas, false);
  play_sound(find("pause"));
}

void purchasecoin::closecoinsbuy() {
  close(coinpanel, coin_found_);
}

void purchasecoin::closestarsbuy() {
  close(starpanel, star_found_);
}

void purchasecoin::watchvideoforcoin() {
  RewardedvideoforCoins();
}
void purchasecoin::watchvideoforstar() {
  RewardedvideoforStars();
}

void purchasecoin::RewardedvideoforCoins() {
  offer_rewarded_video(*this, msg, [this] { pay_rewarded_video(store()); });
}

void purchasecoin::RewardedvideoforStars() {
  offer_rewarded_video(*this, msg, [this] { store().add_int(keys::stars, 1); });
}

}  // namespace game

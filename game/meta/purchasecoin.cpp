#include "game/meta/purchasecoin.hpp"

#include "engine/core/key_value_store.hpp"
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

void purchasecoin::buystars() {
  set_time_scale(0.01);
  set_active(bg, true);
  set_active(starpanel, true);
  set_active(cfcanvas, false);
  play_sound(find("pause"));
}

void purchasecoin::buycoins() {
  set_time_scale(0.01);
  set_active(coinpanel, true);
  set_active(bg, true);
  set_active(cfcanvas, false);
  play_sound(find("pause"));
}

void purchasecoin::closecoinsbuy() {
  set_time_scale(1);
  set_active(bg, false);
  set_active(coinpanel, false);
  set_active(cfcanvas, true);
}

void purchasecoin::closestarsbuy() {
  set_time_scale(1);
  set_active(bg, false);
  set_active(starpanel, false);
  set_active(cfcanvas, true);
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

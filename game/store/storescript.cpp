/*
 * Runs the store's panels, purchases and rewarded videos. The price table drives the tools panel:
 * each row becomes a registered operation that ends in buy(), which checks coins and inventory
 * space before it writes to the store. The inventory learns of a purchase through keys there, and
 * the coin label is refreshed from the same store on each tick, so buying never touches the label
 * itself.
 */
#include "game/store/storescript.hpp"

#include <iterator>
#include <string>
#include <utility>

#include "engine/core/key_value_store.hpp"
#include "engine/core/log.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/text_label.hpp"
#include "game/common/object_ops.hpp"
#include "game/common/rewarded_video.hpp"
#include "game/stage/stage_inventory.hpp"
#include "game/state/keys.hpp"
#include "game/state/rewards.hpp"

namespace game {
namespace {

// The first string of a row is the operation name that scene files bind to, so changing it cuts
// off the button. The row order only decides which template instance serves the row.
constexpr StoreItem kItems[] = {
    {"shampoostoreitem", 75, "shampooi"}, {"pinstoreitem", 75, "pini"},
    {"palasstoreitem", 75, "palasi"},     {"openerstoreitem", 75, "openeri"},
    {"scissorstoreitem", 75, "scissori"}, {"trapstoreitem", 100, "trapi"},
    {"hammerstoreitem", 75, "hammeri"},   {"glovestoreitem", 75, "glovi"},
};

}  // namespace

std::span<const StoreItem> store_items() {
  return kItems;
}

// Turns a row number into a member function without arguments, so that it can be registered like
// the other operations.
template <std::size_t Row>
void storescript::buy_row() {
  buy(kItems[Row]);
}

namespace {

// Scene files bind each tool's button to its row's operation.
template <std::size_t... Rows>
void add_item_ops(ph::TypeBuilder<storescript>& t, std::index_sequence<Rows...>) {
  (t.op(std::string(kItems[Rows].operation), &storescript::buy_row<Rows>), ...);
}

}  // namespace

PH_DESCRIBE_TYPE(storescript) {
  using S = storescript;
  t.field("drop", &S::drop);
  t.field("needmore", &S::needmore);
  t.field("storepanel", &S::storepanel);
  t.field("coinpanel", &S::coinpanel);
  t.field("starpanel", &S::starpanel);
  t.field("energypanel", &S::energypanel);
  t.field("coinpaneloffer", &S::coinpaneloffer);
  t.field("starpaneloffer", &S::starpaneloffer);
  t.field("energypaneloffer", &S::energypaneloffer);
  t.field("cointext", &S::cointext);
  t.field("msg", &S::msg);
  t.op("storepanelfun", &S::storepanelfun);
  t.op("coinpanelfun", &S::coinpanelfun);
  t.op("starpanelfun", &S::starpanelfun);
  t.op("energypanelfun", &S::energypanelfun);
  t.op("coinpanelclose", &S::coinpanelclose);
  t.op("starpanelclose", &S::starpanelclose);
  t.op("energypanelclose", &S::energypanelclose);
  t.op("enoughcoinpanelclose", &S::enoughcoinpanelclose);
  // The sequence runs from 0 to 7 for the eight rows, so a row added to the table gets its
  // operation without a change here.
  add_item_ops(t, std::make_index_sequence<std::size(kItems)>());
  t.op("watchvideoforcoin", &S::watchvideoforcoin);
  t.op("watchvideoforstar", &S::watchvideoforstar);
  t.op("RewardedvideoforCoins", &S::RewardedvideoforCoins);
  t.op("RewardedvideoforStars", &S::RewardedvideoforStars);
}

void storescript::tick() {
  if (cointext) cointext->text = std::to_string(store().get_int(keys::coins));
}

void storescript::only(ph::SceneObject* panel) {
  // Exactly the panel passed in compares equal: for coinpanel the four calls get false, true,
  // false, false.
  for (ph::SceneObject* p : {storepanel, coinpanel, starpanel, energypanel})
    set_active(p, p == panel);
}

void storescript::storepanelfun() {
  only(storepanel);
}
void storescript::coinpanelfun() {
  only(coinpanel);
}
void storescript::starpanelfun() {
  only(starpanel);
}
void storescript::energypanelfun() {
  only(energypanel);
}

// A closed offer is gone until the scene loads again.
void storescript::coinpanelclose() {
  set_active(coinpaneloffer, false);
}
void storescript::starpanelclose() {
  set_active(starpaneloffer, false);
}
void storescript::energypanelclose() {
  set_active(energypaneloffer, false);
}
void storescript::enoughcoinpanelclose() {
  set_active(needmore, false);
}

void storescript::buy(const StoreItem& item) {
  ph::KeyValueStore& s = store();
  // Having exactly the price is enough: 75 coins buy a 75-coin tool and leave 0.
  if (s.get_int(keys::coins) < item.price) {
    ph::log_info("u don't have enough money");
    set_active(needmore, true);
    return;
  }
  const int counter = s.get_int(keys::counter);
  // The check takes the count from before this purchase, and the count goes up only once it has
  // passed.
  if (!insertion_fits(counter)) {
    ph::log_info("storagefull");
    set_active(drop, true);
    start_scene_routine(storagepanel());
    return;
  }
  // All three writes come after both checks, so a refused purchase costs nothing and leaves the
  // inventory keys alone.
  s.set_int(keys::counter, counter + 1);
  s.set_string(keys::storeitem, item.code);
  s.add_int(keys::coins, -item.price);
}

ph::Routine storescript::storagepanel() {
  // Real seconds do not follow the time scale, so the notice also goes away while the game is
  // slowed for a pause.
  co_await ph::wait_real_seconds(1);
  set_active(drop, false);
}

void storescript::watchvideoforcoin() {
  RewardedvideoforCoins();
}
void storescript::watchvideoforstar() {
  RewardedvideoforStars();
}

void storescript::RewardedvideoforCoins() {
  // The coins are paid inside the callback, not here. It reaches the store through this script,
  // which must therefore still exist when the callback runs.
  offer_rewarded_video(*this, msg, [this] { pay_rewarded_video(store()); });
}

void storescript::RewardedvideoforStars() {
  offer_rewarded_video(*this, msg, [this] { store().add_int(keys::stars, 1); });
}

}  // namespace game

/*
 * Drives the store's panels through their script methods and checks coins, stars, inventory and
 * which panels are showing. A sale is recorded in three keys: coins pays the price, counter moves
 * on to the next slot, and storeitem carries the tool's code for the room to show. The open store
 * slows game time to 0.001, so it matters whether a notice waits in real or in game time.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/platform/simulated_ads.hpp"
#include "engine/scene_files/type_registry.hpp"
#include "engine/store/settings_store.hpp"
#include "game/meta/purchasecoin.hpp"
#include "game/store/storescript.hpp"
#include "support/probe_room.hpp"

namespace ph {
namespace {

// Each test starts in a fresh room with the store already open; one that needs play at normal
// speed has to call exitstore first.
class ItemStore : public ::testing::Test, public test::ProbeRoom {
 protected:
  ItemStore() { probe().store(); }  // the store panel open, play at 0.001
  game::storescript& shop() { return world.component<game::storescript>("HUD"); }
  int key(const char* k) { return store().get_int(k); }
  // Presses a tool's button as a scene file binds it: by operation name.
  void buy(std::string_view operation) {
    const TypeInfo* type = TypeRegistry::instance().find("storescript");
    const OperationInfo* op = type ? type->operation(operation) : nullptr;
    // A fatal assertion returns from buy alone: it keeps a null op from being called, but the
    // calling test carries on.
    ASSERT_NE(op, nullptr) << operation;
    op->call(shop(), 0);
  }
  bool active(const char* o) { return world.object(o).active_in_scene(); }
};

TEST_F(ItemStore, ToolsGoIntoTheNextSlotWhenTheCoinsAreThere) {
  store().set_int("coins", 74);
  buy("hammerstoreitem");
  EXPECT_TRUE(active("needmore"));
  EXPECT_EQ(key("coins"), 74);
  // The counter is the index of the last filled slot: -1 means empty, and the first sale makes it
  // 0.
  EXPECT_EQ(key("counter"), -1);
  shop().enoughcoinpanelclose();
  EXPECT_FALSE(active("needmore"));

  store().set_int("coins", 99);
  buy("trapstoreitem");  // the trap costs 100
  EXPECT_TRUE(active("needmore"));
  EXPECT_EQ(key("coins"), 99);

  store().set_int("coins", 75);
  buy("hammerstoreitem");
  EXPECT_EQ(key("coins"), 0);
  EXPECT_EQ(key("counter"), 0);
  EXPECT_EQ(store().get_string("storeitem"), "hammeri");
  // A frame lets the room pick up the posted code. Tag ha1 is the hammer's picture for the first
  // slot, where counter is 0.
  world.frames(1);
  EXPECT_TRUE(world.scene().find_with_tag("ha1")->get<Image>()->enabled());
  EXPECT_TRUE(probe().hammeractive);
}

TEST_F(ItemStore, AFullInventoryIsRefusedForOneRealSecond) {
  // A counter of 3 means all four slots are taken. With 500 coins in hand, the lack of a slot is
  // the only reason to refuse.
  store().set_int("counter", 3);
  store().set_int("coins", 500);
  buy("glovestoreitem");
  EXPECT_TRUE(active("storagefull"));
  EXPECT_EQ(key("counter"), 3);
  EXPECT_EQ(key("coins"), 500);
  // In game time these 1.1 s would be about 0.001 s, and the notice would still be up.
  world.run(0.9);  // real seconds, at a time scale of 0.001
  EXPECT_TRUE(active("storagefull"));
  world.run(0.2);
  EXPECT_FALSE(active("storagefull"));
  // A counter thrown below -1 would post a tool that never shows: refused too.
  store().set_int("counter", -2);
  buy("glovestoreitem");
  EXPECT_EQ(key("counter"), -2);
  EXPECT_EQ(key("coins"), 500);
  store().set_int("counter", 2);  // a tool was dropped
  buy("glovestoreitem");
  EXPECT_EQ(key("counter"), 3);
  EXPECT_EQ(key("coins"), 425);
  world.frames(1);
  EXPECT_TRUE(world.scene().find_with_tag("gl4")->get<Image>()->enabled());
  EXPECT_TRUE(probe().gloveactive);
}

TEST_F(ItemStore, EveryToolSellsAtItsPriceAndPostsItsCode) {
  // The offer table, written out here so that a wrong row in the game's own
  // table fails.
  struct Offer {
    const char* operation;
    int price;
    const char* code;
  };
  const Offer offers[] = {
      {"shampoostoreitem", 75, "shampooi"}, {"pinstoreitem", 75, "pini"},
      {"palasstoreitem", 75, "palasi"},     {"openerstoreitem", 75, "openeri"},
      {"scissorstoreitem", 75, "scissori"}, {"trapstoreitem", 100, "trapi"},
      {"hammerstoreitem", 75, "hammeri"},   {"glovestoreitem", 75, "glovi"},
  };
  // Fails when a tool is added to the game's table but not to this one.
  EXPECT_EQ(game::store_items().size(), std::size(offers));
  for (const Offer& offer : offers) {
    // Emptying the inventory for each tool leaves price as the only possible refusal. The trap,
    // for example, must be refused at 99 coins and leave 0 when bought with 100.
    store().set_int("counter", -1);
    store().set_int("coins", offer.price - 1);
    buy(offer.operation);
    EXPECT_EQ(key("coins"), offer.price - 1) << offer.operation << ": sold below its price";
    store().set_int("coins", offer.price);
    buy(offer.operation);
    EXPECT_EQ(key("coins"), 0) << offer.operation;
    EXPECT_EQ(key("counter"), 0) << offer.operation;
    EXPECT_EQ(store().get_string("storeitem"), offer.code) << offer.operation;
  }
}

TEST_F(ItemStore, VideosPayAndTheNoticeWaitsInGameTime) {
  store().set_int("coins", 0);
  // The two videos pay 100 between them, and a frame is run after each before the balance is read.
  shop().watchvideoforcoin();
  world.frames(1);
  shop().watchvideoforcoin();
  world.frames(1);
  EXPECT_EQ(key("coins"), 100);
  shop().watchvideoforstar();
  world.frames(1);
  EXPECT_EQ(key("stars"), 1);
  world.ads->set_mode(AdMode::fail);
  shop().watchvideoforstar();
  world.frames(1);
  EXPECT_TRUE(active("msg"));
  world.run(100);  // 0.1 s of game time at 0.001
  EXPECT_TRUE(active("msg"));
  // Leaving the store brings game time back to full speed, so five more seconds are enough for the
  // notice to run out.
  probe().exitstore();
  world.run(5);
  EXPECT_FALSE(active("msg"));
  EXPECT_EQ(key("stars"), 1);
}

TEST_F(ItemStore, OnePanelAtATimeAndClosedOffersStayGone) {
  shop().coinpanelfun();
  EXPECT_TRUE(active("coinpanel"));
  EXPECT_FALSE(active("toolspanel"));
  shop().coinpanelclose();
  EXPECT_FALSE(active("coinpaneloffer"));
  // Opening coins after energy tests both rules at once: the energy panel gives way, and the offer
  // closed earlier does not come back.
  shop().energypanelfun();
  shop().coinpanelfun();
  EXPECT_FALSE(active("coinpaneloffer"));
  EXPECT_FALSE(active("energypanel"));
}

TEST_F(ItemStore, CoinAndStarPanelsSlowPlayToAHundredth) {
  // With the store closed, play runs at full speed, so closing a panel must return the scale to 1.
  probe().exitstore();
  auto& panels = world.component<game::purchasecoin>("HUD");
  panels.buycoins();
  EXPECT_DOUBLE_EQ(world.engine->time().time_scale(), 0.01);
  EXPECT_TRUE(active("coinbuypanel"));
  EXPECT_TRUE(active("bg"));
  EXPECT_FALSE(active("cfcanvas"));
  store().set_int("coins", 0);
  panels.watchvideoforcoin();
  world.frames(1);
  panels.watchvideoforcoin();
  world.frames(1);
  EXPECT_EQ(key("coins"), 100);
  EXPECT_TRUE(active("coinbuypanel"));  // a video does not close the panel
  panels.closecoinsbuy();
  EXPECT_DOUBLE_EQ(world.engine->time().time_scale(), 1);
  EXPECT_FALSE(active("bg"));
  EXPECT_TRUE(active("cfcanvas"));
  panels.buystars();
  panels.watchvideoforstar();
  world.frames(1);
  EXPECT_EQ(key("stars"), 1);
  panels.closestarsbuy();
  EXPECT_FALSE(active("starbuypanel"));
}

// The scale goes from 0.001 to 0.01 and back to 0.001. Returning to 1 would set play running
// behind the open store.
TEST_F(ItemStore, ACoinOrStarPanelOverTheStoreLeavesItPausedWhenClosed) {
  using P = game::purchasecoin;
  auto& panels = world.component<P>("HUD");
  const std::pair<void (P::*)(), void (P::*)()> kPanels[] = {{&P::buycoins, &P::closecoinsbuy},
                                                             {&P::buystars, &P::closestarsbuy}};
  for (auto [open, close] : kPanels) {
    (panels.*open)();
    EXPECT_DOUBLE_EQ(world.engine->time().time_scale(), 0.01);
    (panels.*close)();
    EXPECT_DOUBLE_EQ(world.engine->time().time_scale(), 0.001);
    EXPECT_FALSE(active("cfcanvas"));
    EXPECT_FALSE(active("bg"));
  }
}

}  // namespace
}  // namespace ph

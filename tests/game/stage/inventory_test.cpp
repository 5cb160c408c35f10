/*
 * Tests the four inventory slots, the store's purchases and the drop button. The probe and the
 * slots talk through the key-value store: a tool gained is posted as a code in "storeitem", a tool
 * used up in "dropitem", and a later frame updates the icons and puts the key back to "default".
 * That is why a frame usually runs between an action and its checks. "counter" holds the index of
 * the top slot in use, from -1 for empty to 3 for full.
 */
#include <gtest/gtest.h>

#include "game/stage/store_objects_buttons.hpp"
#include "support/probe_room.hpp"

namespace ph {
namespace {

class Inventory : public ::testing::Test, public test::ProbeRoom {
 protected:
  // An icon counts as shown only if it is both drawn and pressable. The digit in a tag is the slot
  // counted from 1, so "tr1" goes with counter 0. A tag that finds no object gives false as well.
  bool icon_shown(const std::string& tag) {
    SceneObject* icon = world.scene().find_with_tag(tag);
    return icon && icon->get<Image>()->enabled() && icon->get<Button>()->enabled();
  }
  int counter() { return store().get_int("counter"); }
  game::StoreObjectsButtons& slots() { return world.component<game::StoreObjectsButtons>("HUD"); }
};

TEST_F(Inventory, TheMouseTrapFillsSlotOneAndPlacingItEmptiesIt) {
  aim_at("trap");
  probe().trapfun();
  world.frames(1);
  EXPECT_TRUE(icon_shown("tr1"));
  EXPECT_EQ(counter(), 0);
  EXPECT_EQ(store().get_string("storeitem"), "default");
  EXPECT_TRUE(probe().trapactive);
  aim_at("Table_5B");
  probe().trapfun();
  world.frames(1);
  EXPECT_FALSE(icon_shown("tr1"));
  EXPECT_EQ(counter(), -1);
  EXPECT_EQ(store().get_string("dropitem"), "default");
}

TEST_F(Inventory, BuyingAHammerNeedsSeventyFiveCoinsAndUnlocksTheTelevision) {
  probe().store();  // the buy buttons and the notice are on the store panel
  store().set_int("coins", 74);
  probe().buyhammer();
  world.frames(1);
  EXPECT_TRUE(world.object("insuficent").get<Image>()->enabled());
  EXPECT_EQ(store().get_int("coins"), 74);
  EXPECT_EQ(counter(), -1);
  EXPECT_FALSE(probe().hammeractive);
  EXPECT_TRUE(world.object("hammerbuttonobj").get<Image>()->enabled());

  // Cleared by hand, so that the check after the purchase shows whether this attempt raised the
  // notice and not the refused one before it.
  world.object("insuficent").get<Image>()->set_enabled(false);
  store().set_int("coins", 75);
  probe().buyhammer();
  world.frames(1);
  EXPECT_FALSE(world.object("insuficent").get<Image>()->enabled());
  EXPECT_EQ(store().get_int("coins"), 0);
  EXPECT_TRUE(icon_shown("ha1"));
  EXPECT_FALSE(world.object("hammerbuttonobj").get<Image>()->enabled());
  probe().exitstore();
  // Aiming writes the target's code to "Trap"; the television gives "tv" now that the hammer is
  // owned.
  aim_at("television");
  EXPECT_EQ(store().get_string("Trap"), "tv");
}

TEST_F(Inventory, PricesAndWhatEachPurchaseUnlocks) {
  // Member pointers let one loop drive all the purchases. A null flag marks an item for which no
  // unlocked target is checked.
  struct Case {
    void (game::raycastescript::*buy)();
    int price;
    const char* code;
    const char* icon_tag;  // shown in slot 1
    bool game::raycastescript::*flag;
  };
  const Case cases[] = {
      {&game::raycastescript::buytrap, 100, "trapi", "tr1", &game::raycastescript::trapactive},
      {&game::raycastescript::buyscissor, 75, "scissori", "sc1",
       &game::raycastescript::kaprayactive},
      {&game::raycastescript::buyshampoo, 75, "shampooi", "sh1",
       &game::raycastescript::shampooactive},
      {&game::raycastescript::buypin, 75, "pini", "pi1", &game::raycastescript::pinactive},
      {&game::raycastescript::buypalas, 75, "palasi", "pa1", nullptr},
      {&game::raycastescript::buyopener, 75, "openeri", "op1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Each case starts from a fresh room with an empty inventory, which is why every icon tag in
    // the table ends in 1.
    world.load_unlisted("test_probe_room");
    // One coin short and then the exact price test both sides of the limit: for the trap, 99 coins
    // stay 99 and 100 become 0.
    store().set_int("coins", c.price - 1);
    (probe().*c.buy)();
    EXPECT_EQ(store().get_int("coins"), c.price - 1);
    store().set_int("coins", c.price);
    (probe().*c.buy)();
    world.frames(1);
    EXPECT_EQ(store().get_int("coins"), 0);
    EXPECT_TRUE(icon_shown(c.icon_tag));
    if (c.flag) {
      EXPECT_TRUE(probe().*c.flag);
    }
  }
  // The opener shows no notice when the coins fall short; energy posts its
  // code without taking a slot.
  world.load_unlisted("test_probe_room");
  probe().store();
  store().set_int("coins", 10);
  probe().buyopener();
  EXPECT_FALSE(world.object("insuficent").get<Image>()->enabled());
  store().set_int("coins", 100);
  probe().buyenergy();
  EXPECT_EQ(store().get_string("storeitem"), "energyi");
  EXPECT_EQ(counter(), -1);
}

TEST_F(Inventory, APurchaseWithFourSlotsFilledIsRefusedWithTheStorageNotice) {
  probe().store();
  // Index 3 is the last slot, so this makes the inventory count as full without buying four tools.
  store().set_int("counter", 3);
  store().set_int("coins", 75);
  probe().buyhammer();
  world.frames(2);
  EXPECT_EQ(store().get_int("coins"), 75);
  EXPECT_EQ(counter(), 3);
  EXPECT_NE(store().get_string("storeitem"), "hammeri");
  EXPECT_FALSE(probe().hammeractive);
  EXPECT_TRUE(world.object("hammerbuttonobj").get<Image>()->enabled());
  EXPECT_TRUE(world.object("storagefull").active_in_scene());
  world.run(1.1);  // a real second, although the store all but stops play
  EXPECT_FALSE(world.object("storagefull").active_in_scene());
  // Energy takes no slot and is still sold.
  store().set_int("coins", 100);
  probe().buyenergy();
  EXPECT_EQ(store().get_int("coins"), 0);
}

TEST_F(Inventory, ARemovalLeftByAnEarlierSceneDoesNotTakeANewTool) {
  // Stage 5 left before its pin was used: the removal was still pending.
  store().set_string("dropitem", "pini");
  world.load_unlisted("test_probe_room");
  // Had "pini" survived the load, the pin bought below could be taken away again in the frame that
  // shows it, leaving the counter at -1.
  EXPECT_EQ(store().get_string("dropitem"), "default");
  probe().store();
  store().set_int("coins", 75);
  probe().buypin();
  world.frames(1);
  EXPECT_TRUE(icon_shown("pi1"));
  EXPECT_EQ(counter(), 0);
}

TEST_F(Inventory, TheDropButtonEmptiesTheSlotOfTheIconPressedLast) {
  store().set_int("coins", 150);
  probe().buyhammer();
  // "storeitem" is a single key, so the hammer's code is given a frame to be handled before the
  // scissors post theirs.
  world.frames(1);
  probe().buyscissor();
  world.frames(1);
  ASSERT_TRUE(icon_shown("ha1"));
  ASSERT_TRUE(icon_shown("sc2"));
  // Drop the hammer from slot 1 while the scissors fill slot 2.
  slots().hammer(0);
  // UseItem counts slots from 0 while the icon tags count from 1: hammer(0) belongs to the icon
  // "ha1".
  EXPECT_EQ(store().get_int("UseItem"), 0);
  EXPECT_EQ(store().get_string("DropInventory"), "hammer");
  slots().DropButton();
  EXPECT_FALSE(icon_shown("ha1"));
  EXPECT_TRUE(icon_shown("sc2"));
  // The counter falls from 1 to 0 although the scissors still sit in slot 2, so after a drop from
  // below it no longer points at the top filled slot.
  EXPECT_EQ(counter(), 0);
  EXPECT_TRUE(probe().hammeractive);  // the target stays unlocked
  // No compacting: the next tool goes above the new counter, over the scissors.
  store().set_int("coins", 100);
  probe().buytrap();
  world.frames(1);
  EXPECT_TRUE(icon_shown("tr2"));
  EXPECT_TRUE(icon_shown("sc2"));
  // Pressing drop again without pressing an icon: the hammer is gone
  // already, so nothing changes; nor for a slot outside 0 to 3.
  slots().DropButton();
  EXPECT_EQ(counter(), 1);
  store().set_int("UseItem", 7);
  slots().DropButton();
  EXPECT_EQ(counter(), 1);
}

TEST_F(Inventory, DropsOnAnEmptyInventoryDoNotCostTheNextTool) {
  store().set_int("UseItem", 0);
  store().set_string("DropInventory", "hammer");
  // The counter must not sink below -1. If these two drops took it to -3, the next purchase would
  // raise it only to -2, which is no slot, and the hammer would have no icon.
  slots().DropButton();
  slots().DropButton();
  EXPECT_EQ(counter(), -1);
  probe().store();
  store().set_int("coins", 75);
  probe().buyhammer();
  world.frames(1);
  EXPECT_TRUE(icon_shown("ha1"));
  EXPECT_EQ(counter(), 0);
}

TEST_F(Inventory, TwoRemovalsPostedInOneStepAreBothApplied) {
  // Stage 12's drum step takes the screwdriver, then the bomb.
  store().set_int("counter", -1);
  probe().trapactive = true;
  store().set_string("storeitem", "bombi");
  store().set_int("counter", 0);
  world.frames(1);
  store().set_string("storeitem", "paichkassi");
  store().add_int("counter", 1);
  world.frames(1);
  ASSERT_TRUE(icon_shown("bo1"));
  ASSERT_TRUE(icon_shown("sd2"));
  world.object("DRUM 2");  // the scene has the drum; the probe takes both tools
  aim_at("DRUM 2");
  probe().screwdriveractive = true;
  // The aim is repeated because the target is to be read again with the screwdriver's flag raised.
  aim_at("DRUM 2");
  // One call posts both removals to the same key before any frame runs. If the second merely
  // replaced the first, one icon would stay and the counter would stop at 0 instead of going from
  // 1 to -1.
  probe().trapfun();
  world.frames(1);
  EXPECT_FALSE(icon_shown("sd2"));
  EXPECT_FALSE(icon_shown("bo1"));
  EXPECT_EQ(counter(), -1);
  EXPECT_EQ(store().get_string("dropitem"), "default");
}

// The scale is small but not zero, so timed routines still move on while the store is open, a
// thousand times slower.
TEST_F(Inventory, TheStoreSlowsPlayAlmostToAStop) {
  probe().store();
  EXPECT_DOUBLE_EQ(world.engine->time().time_scale(), 0.001);
  EXPECT_TRUE(world.object("storepanel").active_in_scene());
  EXPECT_FALSE(world.object("cfcanvas").active_in_scene());
  probe().exitstore();
  EXPECT_DOUBLE_EQ(world.engine->time().time_scale(), 1);
  EXPECT_FALSE(world.object("storepanel").active_in_scene());
  EXPECT_TRUE(world.object("cfcanvas").active_in_scene());
}

}  // namespace
}  // namespace ph

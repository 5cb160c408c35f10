/*
 * Plays the energy meter in a loaded stage: it drains with time, is refilled by bottles, coins,
 * packs or videos, and stops the player when empty. The store carries the state, with "bar"
 * running from -1 for a full meter to 7 for an empty one, so 7 - bar segments show. The tests
 * write the store first, load the stage, switch the meter on, then let time pass or call its
 * methods and read keys, images and active objects. The clock text used by its label is tested on
 * its own.
 */
#include <gtest/gtest.h>

#include "engine/platform/simulated_ads.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text_label.hpp"
#include "game/common/clock_text.hpp"
#include "game/meta/energyscript.hpp"
#include "game/stage/raycastescript.hpp"
#include "support/game_world.hpp"

namespace ph {
namespace {

TEST(ClockText, MinutesAndRoundedSecondsTwoDigitsEach) {
  // Minutes are rounded down and the seconds left over are rounded to the nearest, without a
  // carry. So 59.5 reads 00:60, and -65 gives minute -2 with second -5.
  EXPECT_EQ(game::clock_text(125.3), "   02:05");
  EXPECT_EQ(game::clock_text(59.5), "   00:60");
  EXPECT_EQ(game::clock_text(60), "   01:00");
  EXPECT_EQ(game::clock_text(0.04), "   00:00");
  EXPECT_EQ(game::clock_text(-0.5), "   -01:-01");  // the countdown runs on below zero
  EXPECT_EQ(game::clock_text(-65), "   -02:-05");
}

class Energy : public ::testing::Test {
 protected:
  // A stage with the meter in the given state when play starts.
  void start(int bar, int bottles, int coins = 0) {
    world.engine->store().set_int("bar", bar);
    world.engine->store().set_int("ebottle", bottles);
    world.engine->store().set_int("coins", coins);
    ASSERT_TRUE(world.load_unlisted("test_probe_room", 2));
    world.object("Energybar").set_active(true);  // as the hand-over does
    world.frames(1);
  }
  int shown() {
    int n = 0;
    // The objects are numbered from 1 to 8, while segment_shown counts from 0 like "bar".
    for (int k = 1; k <= 8; ++k)
      n += world.object("energy segment " + std::to_string(k)).get<Image>()->enabled() ? 1 : 0;
    return n;
  }
  bool segment_shown(int k) {
    return world.object("energy segment " + std::to_string(k + 1)).get<Image>()->enabled();
  }
  game::energyscript& meter() { return world.component<game::energyscript>("Energybar"); }
  int key(const char* k) { return world.engine->store().get_int(k); }
  bool active(const char* o) { return world.object(o).active_in_scene(); }
  // The reference leads into the current stage, so do not keep it across another start.
  const std::string& label() { return world.object("energytimer").get<TextLabel>()->text; }
  test::GameWorld world;
};

TEST_F(Energy, AFirstRunStartsWithOneSegmentSpent) {
  // "bar" is left unset here, and the result is the same as for a stored 0: the first segment is
  // gone.
  world.engine->store().set_int("coins", 0);
  ASSERT_TRUE(world.load_unlisted("test_probe_room", 2));
  world.object("Energybar").set_active(true);
  world.frames(1);
  EXPECT_FALSE(segment_shown(0));
  EXPECT_EQ(shown(), 7);
}

TEST_F(Energy, AFullMeterLosesASegmentAMinute) {
  start(-1, 0);
  EXPECT_EQ(shown(), 8);
  // Stops just short of the minute. The loop after it goes frame by frame to catch the step
  // itself, when the label is back at a full minute, and the limit of 70 ends it if the step never
  // comes.
  world.run(59.8);
  EXPECT_EQ(shown(), 8);
  while (key("bar") == -1 && world.now() < 70) world.frames(1);
  EXPECT_FALSE(segment_shown(0));
  EXPECT_EQ(shown(), 7);
  EXPECT_EQ(label(), "   01:00");  // right after a step
}

TEST_F(Energy, TheLastSegmentUsesABottleOrStopsThePlayer) {
  start(6, 3);
  EXPECT_EQ(shown(), 1);
  // With a bottle in store the last step takes one, 3 to 2, and the meter is full again. Without
  // one "bar" goes on to 7 and the player is switched off.
  world.run(60.2);
  EXPECT_EQ(key("ebottle"), 2);
  EXPECT_EQ(key("bar"), -1);
  EXPECT_EQ(shown(), 8);
  EXPECT_TRUE(active("Player"));

  start(6, 0);
  world.run(60.2);
  EXPECT_EQ(key("bar"), 7);
  EXPECT_FALSE(active("Player"));
  EXPECT_TRUE(active("energypopup"));
  EXPECT_EQ(label(), "   01:00");
  world.run(5);
  EXPECT_EQ(label(), "   01:00");  // stopped: the label is not updated again
}

TEST_F(Energy, AnEmptyMeterWithoutBottlesStopsThePlayerAtOnce) {
  start(7, 0);
  EXPECT_FALSE(active("Player"));
  EXPECT_TRUE(active("energypopup"));
}

TEST_F(Energy, AnEmptyMeterWithABottleStoredIsRefilledAtStageStart) {
  start(7, 2);
  EXPECT_EQ(key("bar"), -1);
  EXPECT_EQ(key("ebottle"), 1);
  EXPECT_EQ(shown(), 8);
  EXPECT_EQ(world.object("bottlecount").get<TextLabel>()->text, "1");
  EXPECT_TRUE(active("Player"));
  EXPECT_FALSE(active("energypopup"));
  world.run(60.2);
  EXPECT_EQ(shown(), 7);  // and it drains again
}

TEST_F(Energy, ThePopupsVideoNoticeHidesWhileTheMeterIsStillOff) {
  // A stage that starts empty, without bottles: the popup is up before the
  // hand-over has switched the meter on.
  world.engine->store().set_int("bar", 7);
  // Loads the stage directly, since start would switch the meter on. The notice therefore has to
  // be hidden by something that still runs while Energybar is inactive.
  ASSERT_TRUE(world.load_unlisted("test_probe_room", 2));
  ASSERT_FALSE(active("Energybar"));
  ASSERT_TRUE(active("energypopup"));
  for (AdMode mode : {AdMode::none, AdMode::fail}) {
    world.ads->set_mode(mode);
    world.object("energyvideobtn").get<Button>()->click();
    world.frames(2);  // a failed video answers on a later frame
    EXPECT_TRUE(active("msg"));
    world.run(5.1);
    EXPECT_FALSE(active("msg"));
  }
}

TEST_F(Energy, RefillsWithCoinsPacksAndVideos) {
  start(7, 0, 20);
  meter().usecoins();  // refills whatever the balance
  // The refill costs 50, and a balance of 20 goes to -30.
  EXPECT_EQ(key("coins"), -30);
  EXPECT_EQ(key("bar"), -1);
  EXPECT_EQ(shown(), 8);
  EXPECT_TRUE(active("Player"));
  EXPECT_FALSE(active("energypopup"));
  meter().energy1();  // the free pack asks nothing of the balance
  EXPECT_EQ(key("ebottle"), 2);
  EXPECT_EQ(key("coins"), -30);

  start(3, 0, 99);
  // With 99 coins the pack is refused and nothing changes.
  meter().energy2();  // 100 coins
  EXPECT_EQ(key("ebottle"), 0);
  EXPECT_EQ(key("coins"), 99);
  meter().energy1();  // free
  EXPECT_EQ(key("ebottle"), 2);
  EXPECT_EQ(world.object("bottlecount").get<TextLabel>()->text, "2");
  world.engine->store().set_int("coins", 500);
  // This pack costs 500 coins and adds 8 bottles to the 2 already there.
  meter().energy4();
  EXPECT_EQ(key("ebottle"), 10);
  EXPECT_EQ(key("coins"), 0);
  EXPECT_EQ(key("bar"), 3);  // a pack does not refill a meter that still runs

  // On an empty meter a pack's bottle refills it at once.
  start(7, 0, 100);
  meter().energy2();
  EXPECT_EQ(key("bar"), -1);
  // The pack holds four bottles, and one of them goes into the empty meter straight away.
  EXPECT_EQ(key("ebottle"), 3);
  EXPECT_TRUE(active("Player"));
}

TEST_F(Energy, EnergyBoughtInTheStageStoreFillsTheMeter) {
  start(5, 0, 100);
  world.component<game::raycastescript>("RayCaster").buyenergy();
  world.frames(1);
  EXPECT_EQ(key("coins"), 0);
  EXPECT_EQ(key("bar"), -1);
  EXPECT_EQ(shown(), 8);
  // A purchase also puts the store's selection back to its defaults.
  EXPECT_EQ(world.engine->store().get_string("storeitem"), "default");
  EXPECT_EQ(key("counter"), -1);
}

TEST_F(Energy, VideoResults) {
  // The three outcomes share one empty stage. The successful video has to come last, since it
  // refills the meter the others need empty.
  start(7, 0);
  world.ads->set_mode(AdMode::skip);
  meter().watchadvideo();
  world.frames(2);
  EXPECT_EQ(key("bar"), 7);
  EXPECT_FALSE(active("msg"));

  world.ads->set_mode(AdMode::none);
  meter().watchadvideo();
  // Without a video to show, the notice appears in the call itself, and it stays up for about five
  // seconds.
  EXPECT_TRUE(active("msg"));
  world.run(4.9);
  EXPECT_TRUE(active("msg"));
  world.run(0.2);
  EXPECT_FALSE(active("msg"));

  world.ads->set_mode(AdMode::ready);
  meter().watchadvideo();
  world.frames(2);
  EXPECT_EQ(key("bar"), -1);
  EXPECT_TRUE(active("Player"));
  EXPECT_EQ(shown(), 8);
}

}  // namespace
}  // namespace ph

/*
 * Tests the daily reward panel against a wall clock that the test sets, and the UTC text functions
 * used for its stored claim time. The fixture builds a panel with labels and a button, starts it
 * with one frame, then calls claim and reads the outcome from the labels and the store. Two kinds
 * of time are in play: changing now moves the date, while world.run passes frame time and so
 * triggers the component's regular checks. The store belongs to the world, so a second open sees
 * the claims made before it.
 */
#include "game/meta/daily_rewards.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/text_label.hpp"
#include "support/test_world.hpp"

namespace ph {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// A day of May 2024 at a UTC time of day.
DailyRewards::TimePoint may(int day, hours h, minutes m = 0min, seconds s = 0s) {
  return sys_days{year{2024} / May / day} + h + m + s;
}

class Daily : public ::testing::Test {
 protected:
  Daily() {
    // The clock reads the member at every call, so assigning to now takes effect at once.
    world.engine.set_wall_clock([this] { return now; });
  }

  // A panel with two rewards, on a scene of its own, started.
  void open(std::vector<DailyReward> rewards = {{50, "coins"}, {75, "coins"}}) {
    // Labels, button and rewards are set before the scene goes to the engine, because the frame at
    // the end starts the component and it needs them by then. Calling this again replaces the
    // scene and points the members at the new objects.
    auto scene = std::make_unique<Scene>(world.engine, "daily", 0);
    SceneObject& panel = scene->create("panel");
    panel.add<Canvas>();
    status = &scene->create("status", &panel).add<TextLabel>();
    message = &scene->create("message", &panel).add<TextLabel>();
    button = &scene->create("claim", &panel).add<Button>();
    daily = &panel.add<DailyRewards>();
    daily->rewards = std::move(rewards);
    daily->status_label = status;
    daily->message_label = message;
    daily->claim_button = button;
    world.engine.set_scene(std::move(scene));
    world.frames(1);
  }
  int key(const char* k) { return world.engine.store().get_int(k); }
  void set(const char* k, int v) { world.engine.store().set_int(k, v); }

  // Declared before the world, so it exists for as long as the world's clock can ask for it.
  DailyRewards::TimePoint now = may(10, 10h, 30min);
  test::TestWorld world;
  DailyRewards* daily = nullptr;
  TextLabel* status = nullptr;
  TextLabel* message = nullptr;
  Button* button = nullptr;
};

TEST_F(Daily, TheFirstClaimPaysAndTheSameDayIsRefused) {
  set("timer", 1);
  set("coins", 10);
  open();
  EXPECT_EQ(key("timer"), 0);  // a reward is ready: the menu must show the panel
  EXPECT_EQ(status->text, "You can claim your reward!");
  EXPECT_TRUE(button->interactable);

  daily->claim();
  EXPECT_EQ(key("reward"), 50);
  EXPECT_EQ(key("coins"), 60);
  EXPECT_EQ(message->text, "You got 50 coins!");
  world.frames(1);
  // Claimed at 10:30, the next reward comes at UTC midnight, 13 hours 30 minutes later. It is the
  // change of date that counts, not 24 hours.
  EXPECT_EQ(status->text, "Come back in 13:30:00 for your next reward");
  EXPECT_FALSE(button->interactable);

  // Later the same day: nothing to claim, and "timer" is left alone.
  set("timer", 1);
  now = may(10, 23h, 59min, 59s);
  daily->claim();
  // Long enough for a regular check to run. The label stays at one second since frame time does
  // not move the wall clock.
  world.run(6);
  EXPECT_EQ(key("coins"), 60);
  EXPECT_EQ(key("timer"), 1);
  EXPECT_EQ(status->text, "Come back in 00:00:01 for your next reward");

  // The claim is remembered across scenes.
  open();
  EXPECT_FALSE(daily->ready());
  EXPECT_EQ(key("timer"), 1);
}

TEST_F(Daily, TheNextDayIsReadyAgainAndTheRewardsGoRound) {
  open();
  daily->claim();
  set("timer", 1);
  now = may(11, 0h, 0min, 1s);
  // Four seconds are too short for the next check and 5.1 are enough, which places the interval
  // between them.
  world.run(4);
  EXPECT_EQ(key("timer"), 1);
  world.run(1.1);  // the component looks every few seconds, not only at start
  EXPECT_EQ(key("timer"), 0);
  EXPECT_EQ(status->text, "You can claim your reward!");

  daily->claim();
  EXPECT_EQ(key("coins"), 125);
  EXPECT_EQ(message->text, "You got 75 coins!");
  // The third claim starts again at the first of the two rewards, so the coins go 50, 125, 175.
  now = may(14, 18h);  // days missed do not matter
  daily->claim();
  EXPECT_EQ(key("reward"), 50);
  EXPECT_EQ(key("coins"), 175);
}

TEST_F(Daily, AClockSetBackGrantsNothing) {
  now = may(10, 12h);
  open();
  daily->claim();
  ASSERT_EQ(key("coins"), 50);

  // The date is now before the claim. Midnight after the claim is still the goal, so from noon on
  // the 9th to the start of the 11th is 36 hours.
  now = may(9, 12h);
  set("timer", 1);
  open();
  EXPECT_FALSE(daily->ready());
  EXPECT_EQ(key("timer"), 1);
  daily->claim();
  EXPECT_EQ(key("coins"), 50);
  // Still waits for the day after the claim, not a day after the new date.
  EXPECT_EQ(status->text, "Come back in 36:00:00 for your next reward");

  now = may(10, 23h, 59min, 59s);
  EXPECT_FALSE(daily->ready());
  // Midnight itself already counts as the new day.
  now = may(11, 0h);
  EXPECT_TRUE(daily->ready());
}

TEST_F(Daily, AnAmountBelowOneNamesItsUnitAndAddsNothing) {
  set("coins", 5);
  set("reward", 40);
  // For an amount of 0 the message leaves out the number, and neither "coins" nor "reward" is
  // written. The units come from the reward as given, so the singular "coin" is part of the data.
  open({{0, "a golden hammer"}, {1, "coin"}});
  daily->claim();
  EXPECT_EQ(message->text, "You got a golden hammer!");
  EXPECT_EQ(key("coins"), 5);
  EXPECT_EQ(key("reward"), 40);
  EXPECT_FALSE(daily->ready());  // it still was the day's reward

  now += days{1};
  daily->claim();
  EXPECT_EQ(message->text, "You got 1 coin!");
  EXPECT_EQ(key("coins"), 6);
}

TEST_F(Daily, ADamagedOrOutOfRangeLastClaimCountsAsClaimedNow) {
  for (const char* bad :
       {"yesterday", "1969-12-31T23:59:59Z", "0001-01-01T00:00:00Z", "99999-01-01T00:00:00Z"}) {
    SCOPED_TRACE(bad);
    world.engine.store().set_string(DailyRewards::kLastClaimKey, bad);
    set("coins", 0);
    int warnings = 0;
    // The sink counts through a reference to a local variable, so the old one must be put back
    // before this pass of the loop ends.
    LogSink old = Log::set_sink([&](LogLevel level, std::string_view) {
      if (level == LogLevel::warn) ++warnings;
    });
    open();
    world.run(11);  // two of its later checks
    Log::set_sink(std::move(old));
    // One warning in spite of the later checks: the bad value is replaced by the current time, so
    // the next check reads a valid one. The claim that follows is refused as already made today.
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(daily->ready());
    daily->claim();
    EXPECT_EQ(key("coins"), 0);
    EXPECT_EQ(world.engine.store().get_string(DailyRewards::kLastClaimKey), "2024-05-10T10:30:00Z");
  }
}

TEST_F(Daily, ALastClaimInTheYear9999WaitsWithoutOverflowing) {
  world.engine.store().set_string(DailyRewards::kLastClaimKey, "9999-12-31T12:00:00Z");
  open();
  EXPECT_FALSE(daily->ready());
  // The wait is about 7,976 years, some 250 thousand million seconds. That is beyond 32 bits, and
  // a 64-bit count of nanoseconds would end after about 292 years.
  EXPECT_GT(daily->seconds_left(), std::int64_t{200'000'000'000});
}

TEST(UtcText, ReadsOnlyWhatItWrites) {
  EXPECT_EQ(format_utc(sys_days{year{2024} / February / 29} + 23h + 59min + 59s),
            "2024-02-29T23:59:59Z");
  // Covers a leap day and both ends of the accepted range, from the first second of 1970 to the
  // last of 9999.
  for (const char* good : {"2024-02-29T23:59:59Z", "1999-12-31T00:00:00Z", "2100-01-01T12:00:00Z",
                           "1970-01-01T00:00:00Z", "9999-12-31T23:59:59Z"})
    EXPECT_EQ(format_utc(parse_utc(good).value()), good);
  // Each text breaks one rule: a 29 February outside a leap year, month 13, hour 24, a space for
  // the T, no Z, a month of one digit, a sign in the year, a time before 1970. "+024" has the
  // right width, so checking the length alone would not do.
  for (const char* bad : {"", "2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z",
                          "2024-01-01T24:00:00Z", "2024-01-01 00:00:00Z", "2024-01-01T00:00:00",
                          "2024-1-01T00:00:00Z", "+024-01-01T00:00:00Z", "1969-12-31T23:59:59Z"})
    EXPECT_FALSE(parse_utc(bad)) << bad;
  EXPECT_EQ(format_hms(0), "00:00:00");
  EXPECT_EQ(format_hms(86399), "23:59:59");
  // Hours run on past 24 instead of turning into days.
  EXPECT_EQ(format_hms(129600), "36:00:00");
}

}  // namespace
}  // namespace ph

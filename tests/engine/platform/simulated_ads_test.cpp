/*
 * Runs the simulated advert service inside a test world and checks what it shows, when it reports
 * and what it pays. Two clocks matter: updating the service plays the overlay's time, while the
 * world's frames deliver results to the callbacks. A test therefore asks for an advert, lets it
 * play out or closes it, and then needs at least one more frame before it reads the result.
 */
#include "engine/platform/simulated_ads.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "support/test_world.hpp"

namespace ph {
namespace {

class AdOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    world.wake();
    ads().set_interactive(true);
  }
  SimulatedAds& ads() { return (*world.ads); }
  void show() {
    // The callback refuses to overwrite a result, so a video reported twice fails the test; a test
    // that shows several videos must reset the result between them.
    ads().show("rewardedVideo", [this](AdResult r) {
      EXPECT_FALSE(result) << "a second result";
      result = r;
    });
  }
  // Real time passing with frames, as in the window.
  void wait(double seconds) {
    // Adding 0.1 ten times gives slightly less than 1, so without the small allowance a wait of
    // one second would take an eleventh step.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      ads().update(0.1);
      world.frames(1, 0.1);
    }
  }

  test::TestWorld world;
  std::optional<AdResult> result;
};

TEST_F(AdOverlay, ARewardedVideoEndsByHowItsOverlayGoes) {
  struct Case {
    AdMode mode;
    bool interactive;
    bool close_early;
    AdResult want;
  };
  // Closing early gives Skipped even in fail mode, because the failure only comes once the video
  // has run out. With no advert to show, or without interaction, there is no overlay and the
  // outcome is settled at once.
  for (const Case& c : std::vector<Case>{{AdMode::ready, true, true, AdResult::Skipped},
                                         {AdMode::ready, true, false, AdResult::Finished},
                                         {AdMode::fail, true, false, AdResult::Failed},
                                         {AdMode::skip, true, false, AdResult::Skipped},
                                         {AdMode::fail, true, true, AdResult::Skipped},
                                         {AdMode::none, true, false, AdResult::Failed},
                                         {AdMode::ready, false, false, AdResult::Finished}}) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " interactive "
                                    << c.interactive << " close early " << c.close_early);
    result.reset();
    ads().set_mode(c.mode);
    ads().set_interactive(c.interactive);
    show();
    bool overlay = c.interactive && c.mode != AdMode::none;
    EXPECT_EQ(ads().overlay(), overlay ? "video" : "");
    if (overlay) {
      wait(1);
      EXPECT_NEAR(ads().seconds_left(), SimulatedAds::kVideoSeconds - 1, 1e-6);
      EXPECT_FALSE(result) << "still playing";
      if (c.close_early)
        ads().close_overlay();
      else
        ads().update(SimulatedAds::kVideoSeconds - 1);
      EXPECT_EQ(ads().overlay(), "");
      EXPECT_EQ(ads().seconds_left(), 0);
    }
    // Even a request that had no overlay must not call back from inside show().
    EXPECT_FALSE(result) << "results come on a later frame";
    world.frames(1);
    EXPECT_EQ(result, c.want);
  }
  // Each of the seven cases counts as one request, including the one that had no advert to show.
  EXPECT_EQ(ads().count("show"), 7);
}

TEST_F(AdOverlay, AVideoOfASceneThatHasGoneReportsNothing) {
  show();
  // The callback belongs to the scene that asked, so replacing the scene drops it; two frames give
  // a stray result time to turn up.
  world.engine.set_scene(std::make_unique<Scene>(world.engine, "next", 1));
  ads().close_overlay();
  world.frames(2);
  EXPECT_FALSE(result);
}

TEST_F(AdOverlay, AnotherVideoSkipsTheOneStillShowing) {
  show();
  // The overlay reads "video" before and after this call, so it is the Skipped result that proves
  // the first one was replaced.
  ads().showVideoAd();
  EXPECT_EQ(ads().overlay(), "video");
  world.frames(1);
  EXPECT_EQ(result, AdResult::Skipped);
  ads().update(SimulatedAds::kVideoSeconds);
  EXPECT_EQ(ads().overlay(), "");
}

TEST_F(AdOverlay, TheServicesOwnVideoFailingShowsItsNoticeForFiveSeconds) {
  ads().set_mode(AdMode::fail);
  ads().showRewardedVideoForCoins();
  // The extra 0.2 s means the notice is up to 0.2 s old here. After 4.7 s more it is at most 4.9 s
  // old and still shown; after another 0.4 s it is at least 5.1 s old and gone.
  wait(SimulatedAds::kVideoSeconds + 0.2);  // the video runs out, then fails
  EXPECT_FALSE(ads().notice().empty());
  wait(4.7);
  EXPECT_FALSE(ads().notice().empty());
  wait(0.4);
  EXPECT_TRUE(ads().notice().empty());
}

TEST_F(AdOverlay, AnInterstitialWaitsForItsCloseButton) {
  ads().set_mode(AdMode::none);
  ads().showVideoOrInterstitial();
  EXPECT_EQ(ads().overlay(), "interstitial");
  // Zero seconds left means no countdown here, not a closed overlay.
  EXPECT_EQ(ads().seconds_left(), 0);
  wait(SimulatedAds::kVideoSeconds + 1);
  EXPECT_EQ(ads().overlay(), "interstitial");
  ads().close_overlay();
  EXPECT_EQ(ads().overlay(), "");
  EXPECT_EQ(ads().count("showVideoOrInterstitial"), 1);
}

}  // namespace
}  // namespace ph

namespace ph {
namespace {

// The service's own rewarded video pays what it was handed, and only for a
// video that ran to its end.
TEST(SimulatedAdsPayout, OnlyAFinishedVideoPays) {
  for (auto [mode, pays] : {std::pair{AdMode::ready, 1}, std::pair{AdMode::skip, 0},
                            std::pair{AdMode::fail, 0}, std::pair{AdMode::none, 0}}) {
    test::TestWorld world;
    int paid = 0;
    // Each mode gets its own world and service, and the video is requested through the engine,
    // which shows that the installed service is the one the engine hands out.
    auto ads = install_simulated_ads(world.engine, [&] { ++paid; });
    world.wake();
    ads->set_mode(mode);
    world.engine.ad_display().showRewardedVideoForCoins();
    world.frames(2);
    EXPECT_EQ(paid, pays) << static_cast<int>(mode);
  }
}

// A desktop's services: the forced adverts show nothing (and say so in the
// count), the rewarded video the player asks for still plays.
TEST_F(AdOverlay, WithoutForcedAdvertsOnlyTheChosenVideoShows) {
  ads().set_forced(false);
  ads().showVideoAd();
  ads().showVideoOrInterstitial();
  ads().showLargeBanner();
  EXPECT_EQ(ads().overlay(), "");
  EXPECT_FALSE(ads().banner_shown());
  EXPECT_EQ(ads().count("showVideoAd"), 1);
  EXPECT_EQ(ads().count("showLargeBanner"), 1);
  // A suppressed call must leave the loaded interstitial in place for later.
  EXPECT_TRUE(ads().interstitial_loaded()) << "nothing was used up";
  show();
  EXPECT_EQ(ads().overlay(), "video");
  wait(SimulatedAds::kVideoSeconds + 0.2);
  EXPECT_EQ(result, AdResult::Finished);
  ads().set_forced(true);
  ads().showLargeBanner();
  EXPECT_TRUE(ads().banner_shown());
}

}  // namespace
}  // namespace ph

/*
 * Installs the game's services on a bare engine and checks that one rewarded video raises the
 * stored coins by the reward.
 */
#include "game/services.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "game/state/keys.hpp"
#include "game/state/rewards.hpp"

namespace game {
namespace {

// The adverts the game installs pay its rewarded-video coins into the store.
TEST(GameServices, TheAdvertsOwnVideoPaysTheRewardedCoins) {
  ph::Engine engine(ph::SettingsStore::in_memory());
  auto ads = install_services(engine);
  engine.set_scene(std::make_unique<ph::Scene>(engine, "test", 0));
  // Starting from 7 shows that the reward is added to the balance, not written over it. The
  // balance is read after two frames.
  engine.store().set_int(keys::coins, 7);
  engine.ad_display().showRewardedVideoForCoins();
  engine.frame(1.0 / 60);
  engine.frame(1.0 / 60);
  EXPECT_EQ(engine.store().get_int(keys::coins), 7 + rewarded_video_coins);
  EXPECT_EQ(ads->count("showRewardedVideoForCoins"), 1);
}

}  // namespace
}  // namespace game

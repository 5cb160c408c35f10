#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/store/settings_store.hpp"

namespace ph {
namespace {

TEST(EngineServices, AStoreIsRequired) {
  EXPECT_THROW(Engine engine(nullptr), std::invalid_argument);
}

// Before the platform hands anything in: no advert is ready and a video
// fails on a later frame of the same scene; addresses go nowhere; the clock
// is the system's.
TEST(EngineServices, WithoutServicesNothingIsShownOrOpened) {
  Engine engine(SettingsStore::in_memory());
  engine.set_scene(std::make_unique<Scene>(engine, "test", 0));
  EXPECT_FALSE(engine.rewarded_video().isReady());
  std::optional<AdResult> result;
  engine.rewarded_video().show("video", [&](AdResult r) { result = r; });
  EXPECT_FALSE(result);
  engine.frame(1.0 / 60);
  EXPECT_EQ(result, AdResult::Failed);
  EXPECT_FALSE(engine.open_url("https://example.com"));
  auto now = std::chrono::system_clock::now();
  EXPECT_LT(std::chrono::abs(engine.wall_clock_now() - now), std::chrono::minutes(1));
}

TEST(EngineServices, HandedInServicesAreTheOnesUsed) {
  Engine engine(SettingsStore::in_memory());
  const auto then = std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 30));
  engine.set_wall_clock([&] { return then; });
  EXPECT_EQ(engine.wall_clock_now(), then);
  std::vector<std::string> opened;
  engine.set_url_opener([&](std::string_view url) {
    opened.emplace_back(url);
    return true;
  });
  EXPECT_TRUE(engine.open_url("https://example.com/a"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/a"});
  EXPECT_THROW(engine.set_ad_services(nullptr, nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace ph

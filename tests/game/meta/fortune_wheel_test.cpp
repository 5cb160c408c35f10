#include "game/meta/fortune_wheel_manager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "engine/core/scene_object.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text_label.hpp"
#include "engine/visual/mesh_renderer.hpp"
#include "support/game_world.hpp"

namespace ph {
namespace {

// The prize of each sector angle, as the game pays it.
const std::map<int, int> kPrizes = {{30, 100},  {60, 300},  {90, 700},  {120, 100},
                                    {150, 200}, {180, 900}, {210, 100}, {240, 300},
                                    {270, 500}, {300, 100}, {330, 200}, {360, 1000}};

class Wheel : public ::testing::Test {
 protected:
  void open(int coins, int ad) {
    world.engine->store().set_int("coins", coins);
    world.engine->store().set_int("ad", ad);
    ASSERT_TRUE(world.load("Sample"));
  }
  game::FortuneWheelManager& wheel() {
    return world.component<game::FortuneWheelManager>("WheelManager");
  }
  int key(const char* k) { return world.engine->store().get_int(k); }
  Button& spin() { return world.component<Button>("spinbtn"); }
  int spin_alpha() { return world.component<Image>("spinbtn").color.byte(3); }
  const std::string& balance() { return world.component<TextLabel>("coinstext").text; }
  // The wheel's angle about Z, in -180..180.
  float angle() { return world.object("Circle").local_rotation().to_euler().z; }
  // The prize written on the sector that stands under the pointer (the top).
  std::string under_pointer() {
    SceneObject* top = nullptr;
    for (int k = 1; k <= 12; ++k) {
      SceneObject& s = world.object("sector " + std::to_string(k));
      if (!top || s.position().y > top->position().y) top = &s;
    }
    return top->get<MeshRenderer>()->label;
  }
  test::GameWorld world;
};

TEST_F(Wheel, TheSpinButtonWaitsForAVideo) {
  open(0, 0);  // first visit: "ad" was never written
  EXPECT_FALSE(spin().interactable);
  EXPECT_EQ(spin_alpha(), 128);

  world.ads->set_mode(AdMode::none);
  wheel().ad();
  EXPECT_TRUE(world.object("msg").active_in_scene());
  world.run(5.1);
  EXPECT_FALSE(world.object("msg").active_in_scene());
  EXPECT_EQ(key("ad"), 0);

  world.ads->set_mode(AdMode::ready);
  wheel().ad();
  world.frames(1);
  wheel().ad();
  world.frames(1);
  EXPECT_EQ(key("ad"), 1);  // two videos, still one spin
  EXPECT_TRUE(spin().interactable);
  EXPECT_EQ(spin_alpha(), 255);

  open(0, 1);  // an unused spin waits for the next visit
  EXPECT_TRUE(spin().interactable);
}

TEST_F(Wheel, EachSectorLandsUnderThePointerAndPaysItsPrize) {
  for (int index = 0; index < 12; ++index) {
    int sector = 30 * (index + 1);
    SCOPED_TRACE(sector);
    open(1000, 1);
    wheel().spin_sector(index);
    world.run(4.7);
    EXPECT_NEAR(std::remainder(angle() + static_cast<float>(sector), 360.0f), 0, 1e-3);
    EXPECT_FLOAT_EQ(wheel()._startAngle, sector == 360 ? 0.0f : -static_cast<float>(sector));
    EXPECT_EQ(key("coins"), 1000 - 300 + kPrizes.at(sector));
    EXPECT_EQ(under_pointer(), std::to_string(kPrizes.at(sector)));
  }
}

TEST_F(Wheel, ASpinTakesTheCostThenPaysThePrize) {
  open(100, 1);
  int writes = 0;
  int last = key("coins");
  auto watch = [&](double seconds) {
    double end = world.now() + seconds;
    while (world.now() < end - 1e-9) {
      world.frames(1);
      if (key("coins") != last) ++writes, last = key("coins");
    }
  };
  spin().click();
  EXPECT_EQ(key("ad"), 0);
  EXPECT_EQ(world.component<TextLabel>("coinsdelta").text, "-300");
  EXPECT_TRUE(world.object("coinsdelta").active_in_scene());
  world.frames(1);
  EXPECT_FALSE(spin().interactable);

  EXPECT_EQ(key("coins"), -200);  // stored at the press, not tested first
  watch(0.4);
  int shown = std::stoi(balance());  // the label counts down meanwhile
  EXPECT_LT(shown, 100);
  EXPECT_GT(shown, -200);
  watch(0.2);
  EXPECT_EQ(balance(), "-200");
  watch(0.5);
  EXPECT_FALSE(world.object("coinsdelta").active_in_scene());

  watch(3.5);
  int prize = key("coins") + 200;
  EXPECT_EQ(world.component<TextLabel>("coinsdelta").text, "+" + std::to_string(prize));
  EXPECT_EQ(std::to_string(prize), under_pointer());
  EXPECT_EQ(balance(), std::to_string(-200 + prize));
  EXPECT_EQ(writes, 2);
  EXPECT_FALSE(spin().interactable);  // the spin is used up
  watch(2);
  EXPECT_EQ(writes, 2);
}

TEST_F(Wheel, LeavingKeepsWhatWasStoredTheCostAtOnceThePrizeOnceItShows) {
  struct Case {
    double leave_after;
    bool prize_kept;
  };
  // Before the count-up ends; mid-spin; just after landing, while the label
  // still counts.
  for (Case c : {Case{0.2, false}, Case{1, false}, Case{4.2, true}}) {
    SCOPED_TRACE(c.leave_after);
    open(1000, 1);
    wheel().spin_sector(1);  // 60: pays 300
    world.run(c.leave_after);
    wheel().HOME();
    world.frames(1);
    EXPECT_EQ(world.scene().name(), "MAINSCREEN");
    world.run(5);
    EXPECT_EQ(key("coins"), c.prize_kept ? 1000 : 700);
    EXPECT_EQ(key("ad"), 0);
  }
}

TEST_F(Wheel, TheSameSeedLandsOnTheSameSector) {
  auto land = [](std::uint32_t seed) {
    test::GameWorld w;
    w.engine->seed(seed);
    w.engine->store().set_int("ad", 1);
    EXPECT_TRUE(w.load("Sample"));
    w.component<game::FortuneWheelManager>("WheelManager").TurnWheel();
    return w.component<game::FortuneWheelManager>("WheelManager")._finalAngle;
  };
  EXPECT_EQ(land(11), land(11));
  EXPECT_EQ(land(5), land(5));
  // And the seed is what picks it: a dozen seeds do not all land alike, and
  // each lands five turns past a sector.
  std::set<float> landed;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    float angle = land(seed);
    EXPECT_EQ(std::fmod(-angle - 1800, 30.0f), 0) << angle;
    landed.insert(angle);
  }
  EXPECT_GT(landed.size(), 1u);
}

}  // namespace
}  // namespace ph

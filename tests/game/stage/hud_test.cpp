/*
 * Drives the stage's on-screen controls and checks what they do to panels, ads, sound and the
 * speed of play. The time scale links most of it: pausing and opening the store both set it to
 * 0.001, and resuming or leaving the store brings it back to 1. Waits in the probe's routines
 * follow that scale, so they stretch a thousandfold meanwhile. Most tests share the probe room,
 * while the one about leaving a stage loads a real scene.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/ui/canvas.hpp"
#include "game/stage/footstepfps.hpp"
#include "support/probe_room.hpp"

namespace ph {
namespace {

class Hud : public ::testing::Test, public test::ProbeRoom {
 protected:
  bool active(const char* name) { return world.object(name).active_in_scene(); }
  double scale() { return world.engine->time().time_scale(); }
};

TEST_F(Hud, PauseSlowsTimeAndResumeRestoresIt) {
  ui().Pausebtn();
  EXPECT_DOUBLE_EQ(scale(), 0.001);
  EXPECT_TRUE(world.ads->banner_shown());
  EXPECT_EQ(world.ads->count("showVideoAd"), 1);
  EXPECT_TRUE(active("pausepanel"));
  EXPECT_TRUE(active("bg"));
  EXPECT_FALSE(active("cfcanvas"));
  EXPECT_TRUE(world.object("pause").get<AudioSource>()->is_playing());
  ui().resume();
  EXPECT_DOUBLE_EQ(scale(), 1);
  EXPECT_FALSE(world.ads->banner_shown());
  EXPECT_FALSE(active("pausepanel"));
  EXPECT_FALSE(active("bg"));
  EXPECT_TRUE(active("cfcanvas"));
  ui().resume();  // when not paused: the same settings again
  EXPECT_DOUBLE_EQ(scale(), 1);
}

// Each call is made twice because a method that flipped the state instead of setting it would be
// back where it began.
TEST_F(Hud, TheMiniMapTogglesAreIdempotent) {
  auto* map = world.object("Gameplay1minmap").get<Canvas>();
  ui().Mhide();
  ui().Mhide();
  EXPECT_FALSE(map->enabled());
  EXPECT_FALSE(active("maphide"));
  EXPECT_TRUE(active("mapshow"));
  ui().Mshow();
  ui().Mshow();
  EXPECT_TRUE(map->enabled());
  EXPECT_TRUE(active("maphide"));
  EXPECT_FALSE(active("mapshow"));
}

TEST(HudLeaving, RestartReloadsAtNormalSpeedHomeAndNextLoadTheirScenes) {
  test::GameWorld world;
  world.load("scene3");
  auto& ui = world.component<game::UISCRIPT>("HUD");
  ui.Pausebtn();
  world.run(0.5);
  ui.restart();
  // The reload is only requested by restart and is carried out in the next frame.
  world.frames(1);
  EXPECT_EQ(world.scene().name(), "scene3");
  // Two menu scenes come before the stages in the build list, so stage 3 has index 3 + 1 = 4.
  EXPECT_EQ(world.scene().build_index(), 4);
  EXPECT_DOUBLE_EQ(world.engine->time().time_scale(), 1);
  EXPECT_FALSE(world.ads->banner_shown() && world.ads->count("hideLargeBanner") == 0);
  // home keeps the paused speed (the main menu resets it) and asks for the menu.
  auto& ui2 = world.component<game::UISCRIPT>("HUD");
  ui2.Pausebtn();
  // Counted after the pause, so that the difference of one below belongs to home alone.
  long hides = world.ads->count("hideLargeBanner");
  ui2.home();
  EXPECT_TRUE(world.engine->load_pending());
  EXPECT_DOUBLE_EQ(world.engine->time().time_scale(), 0.001);
  EXPECT_EQ(world.ads->count("hideLargeBanner"), hides + 1);
}

TEST_F(Hud, FootstepsStartWhileWalkingAndPlayOut) {
  auto& steps = *world.object("Player").get<AudioSource>();
  // The controller would write "foot" itself; the test plays its part.
  world.object("Player").get<FirstPersonController>()->set_enabled(false);
  store().set_int("foot", 1);
  world.frames(1);
  EXPECT_TRUE(steps.is_playing());
  double started = steps.position();
  store().set_int("foot", 0);
  world.frames(2);
  store().set_int("foot", 1);
  world.frames(2);
  EXPECT_GT(steps.position(), started);  // not restarted by the flicker
  store().set_int("foot", 0);
  world.run(1);
  EXPECT_FALSE(steps.is_playing());
}

TEST_F(Hud, TimedPranksActAfterTheirWaitAndCrawlWhileTheStoreIsOpen) {
  auto& r = probe();
  SceneObject& prop = world.scene().create("namak prop");
  r.namak = &prop;
  r.start_routine(r.namakbnd());
  // The wait is two seconds: 1.9 is just short of it and 2.1 just past it.
  world.run(1.9);
  EXPECT_TRUE(prop.active_in_scene());
  world.run(0.2);
  EXPECT_FALSE(prop.active_in_scene());

  prop.set_active(true);
  r.start_routine(r.namakbnd());
  r.store();  // 0.001
  // At a scale of 0.001 these 1000 seconds are one second of play, half the wait. The 1100 that
  // follow bring it to 2.1, and the prop goes.
  world.run(1000);
  EXPECT_TRUE(prop.active_in_scene());
  world.run(1100, 0.25);
  EXPECT_FALSE(prop.active_in_scene());
  r.exitstore();

  // Play must be back at normal speed by now, or the four-second wait checked here at 3.9 and 4.1
  // would take over an hour.
  r.start_routine(r.makhrifun());
  world.run(3.9);
  EXPECT_FALSE(active("endpanel"));
  world.run(0.2);
  EXPECT_TRUE(active("endpanel"));
  EXPECT_TRUE(active("bg"));
  EXPECT_EQ(world.ads->count("showVideoOrInterstitial"), 0);  // no capture
}

}  // namespace
}  // namespace ph

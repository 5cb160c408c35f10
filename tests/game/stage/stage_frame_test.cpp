/*
 * Plays through the first stage with the real scene, physics and clock: walking and jumping, being
 * caught, the replay, the sound cue, the exit, the shop and the pause panel. The fixture skips the
 * intro, then each test places the characters, feeds the stick or clicks a button and lets the
 * world run. Results are read from store keys, from which objects are active and from the advert
 * counts. Being caught and finishing exclude each other, and tests cover both orders.
 */
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.hpp"
#include "engine/core/camera.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/first_person_controller.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text_label.hpp"
#include "game/characters/sound_cue.hpp"
#include "game/characters/teacher_ai.hpp"
#include "game/stage/capture_replay.hpp"
#include "game/stage/finishpoint.hpp"
#include "game/stage/gameover.hpp"
#include "support/game_world.hpp"

namespace ph {
namespace {

// Stage 1 with the objective read and play handed over.
class StageFrame : public ::testing::Test {
 protected:
  // The skip button is clicked directly, without going through pointer input. The last assertion
  // confirms that play has started, because the teacher is then in the scene.
  void SetUp() override {
    ASSERT_TRUE(world.load("scene1"));
    world.run(7.1);
    world.component<game::Gameover>("Player").okbutton();
    world.frames(1);
    world.object("skipbutton").get<Button>()->click();  // straight to play
    world.frames(2);
    ASSERT_TRUE(world.object("Enemy").active_in_scene());
  }
  KeyValueStore& store() { return world.engine->store(); }
  FirstPersonController& player() { return world.component<FirstPersonController>("Player"); }
  // The body's speed is cleared as well as its place, or a walk from an earlier step would carry
  // on from the new spot. The three frames let physics settle before the test goes on.
  void stand(Vec3 feet, Vec3 facing) {
    world.object("Player").set_position(feet);
    world.component<Rigidbody>("Player").put_to_rest();
    player().look_at(facing + Vec3{0, 1.6f, 0});
    world.frames(3);
  }

  test::GameWorld world;
};

// The key "foot" is 1 while he walks and drops to 0 when he has nearly stopped or leaves the
// ground. The teacher is frozen so that she cannot end the run.
TEST_F(StageFrame, ThePlayerWalksAlongTheStickStopsAndJumps) {
  world.engine->set_flag("teacher_frozen", true);
  stand({3, 0.05f, -6}, {3, 0, 10});  // facing the front door, +z
  Vec3 start = world.object("Player").position();
  world.engine->input().set_move({0, 1});
  world.run(1);
  Vec3 walked = world.object("Player").position();
  EXPECT_GT(walked.z - start.z, 2.5f);
  EXPECT_NEAR(walked.x, start.x, 0.05f);
  EXPECT_EQ(store().get_int("foot"), 1);

  world.engine->input().set_move({1, 0});  // strafe right, +x
  world.run(0.5);
  EXPECT_GT(world.object("Player").position().x - walked.x, 0.8f);

  world.engine->input().set_move({0, 0});
  world.frames(2);
  EXPECT_EQ(store().get_int("foot"), 1);  // still sliding above 1 unit/s
  world.run(0.5);
  EXPECT_EQ(store().get_int("foot"), 0);
  EXPECT_LT(length(world.component<Rigidbody>("Player").velocity()), 1.0f);

  // Measured at rest, as the height that both the jump and the landing are compared with.
  float ground = world.object("Player").position().y;
  world.engine->input().press_jump();
  world.frames(1);
  EXPECT_EQ(store().get_int("foot"), 0);
  float top = ground;
  // Ninety frames are 1.5 seconds, enough to go up and land again. The highest point has to be
  // collected on the way, since it is gone by the end.
  for (int i = 0; i < 90; ++i) {
    world.frames(1);
    top = std::max(top, world.object("Player").position().y);
  }
  EXPECT_GT(top - ground, 0.5f);
  EXPECT_NEAR(world.object("Player").position().y, ground, 0.05f);
  EXPECT_TRUE(player().grounded());
}

// The teacher is not frozen here: she has to find him on her own route. The two times start at -1,
// meaning not seen yet, and each is set once.
TEST_F(StageFrame, TheTeacherFindsAStillPlayerInHerPathAndCapturesHim) {
  // Her route passes through the corridor; he waits there.
  stand({16, 0.05f, 8}, {6, 0, 8});
  double caught_at = -1, panel_at = -1;
  bool signalled = false;
  // At most 90 seconds of play at 60 frames a second, ended early once the panel shows.
  for (int i = 0; i < 60 * 90 && panel_at < 0; ++i) {
    world.frames(1);
    signalled = signalled || store().get_int("margaya") != 0;  // 1, then 2 once handled
    double now = world.engine->time().time();
    if (caught_at < 0 && world.object("hathwalabacha").active_in_scene()) caught_at = now;
    if (panel_at < 0 && world.object("endpanel").active_in_scene()) panel_at = now;
  }
  ASSERT_GT(caught_at, 0) << "she never caught him";
  EXPECT_TRUE(signalled);
  // The panel follows the capture by three seconds, give or take the frame in which it is noticed.
  EXPECT_NEAR(panel_at - caught_at, 3.0, 1.0 / 60 + 1e-6);
  EXPECT_TRUE(world.object("bg").active_in_scene());
  EXPECT_FALSE(world.object("MainUI").active_in_scene());
  EXPECT_FALSE(world.object("teachermodel").active_in_scene());
  EXPECT_EQ(world.object("hathwalabacha").parent(), nullptr);
  // A second capture call (the other path) repeats the rest, not the adverts.
  world.component<game::Gameover>("Player").Gameoverfunction();
  EXPECT_EQ(world.ads->count("showVideoOrInterstitial"), 1);
  EXPECT_EQ(world.ads->count("showLargeBanner"), 2);  // stage start + capture
  world.run(3.1);
  EXPECT_FALSE(world.object("Enemy").active_in_scene());
}

// Fourteen seconds of play are more than the recording holds, so older frames must have been
// dropped: ten seconds at 60 frames a second leave about 600.
TEST_F(StageFrame, TheGameOverPanelReplaysTheLastTenSecondsAndComesBack) {
  auto& replay = world.component<game::capturereplay>("Player");
  world.run(14);
  world.component<game::Gameover>("Player").Gameoverfunction();
  // Taken at the moment of capture. The replay has to end near this spot although three more
  // seconds pass before it is started.
  Vec3 her_last = world.object("Enemy").position();
  world.run(3.1);  // the panel's 3 s are untouched
  ASSERT_TRUE(world.object("endpanel").active_in_scene());
  EXPECT_NEAR(replay.seconds_kept(), game::capturereplay::kKept, 0.05);
  EXPECT_NEAR(static_cast<double>(replay.frames_kept()), 600, 2);

  world.object("replaybtn").get<Button>()->click();
  world.frames(1);
  EXPECT_TRUE(replay.playing());
  EXPECT_FALSE(world.object("endpanel").active_in_scene());
  EXPECT_EQ(drawing_camera(world.scene()), world.object("replaycam").get<Camera>());
  // Still just inside the ten seconds. The 0.4 added further down goes past the end and brings the
  // panel back.
  world.run(9.8);
  EXPECT_TRUE(replay.playing());
  // Near the end of the window, she is near where she caught him.
  EXPECT_LT(length(world.object("replay teacher").position() - her_last), 1.0f);
  world.run(0.4);
  EXPECT_FALSE(replay.playing());
  EXPECT_TRUE(world.object("endpanel").active_in_scene());
  EXPECT_TRUE(world.object("bg").active_in_scene());
  EXPECT_FALSE(world.object("replayview").active_in_scene());
  // Nothing moved in the game while it played.
  EXPECT_EQ(store().get_int("complete"), 0);
}

// The mark shows only when she is heard and not seen: it needs her voice playing, within hearing,
// from outside his view. Bearings are in degrees clockwise from where he faces, so his right is
// 90.
TEST_F(StageFrame, HerCallFromOutOfViewPutsAMarkOnTheEdgeTowardsHer) {
  world.engine->set_flag(kTeacherFrozenFlag, true);
  auto& cue = world.component<SoundCue>("soundcue");
  struct Case {
    const char* what;
    Vec3 her;
    bool calls;
    bool shows;
    // Compared only in the rows where a mark shows.
    float bearing;
  };
  // He stands in the corridor facing +x.
  const Case cases[] = {
      {"behind, calling", {10, 0.05f, 8}, true, true, 180},
      {"on his right, calling", {16, 0.05f, 4}, true, true, 90},
      {"ahead, in view", {20, 0.05f, 8}, true, false, 0},
      {"behind, silent", {10, 0.05f, 8}, false, false, 0},
      {"behind, beyond hearing", {-4, 0.05f, 8}, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& voice = world.component<AudioSource>("teachervoice");
    // Silence and a wait come first, so that a mark left from the row before cannot pass for this
    // one's.
    voice.stop();
    world.run(1.5);  // the last mark fades
    stand({16, 0.05f, 8}, {30, 0, 8});
    world.object("Enemy").set_position(c.her);
    if (c.calls) voice.play();
    world.frames(1);
    EXPECT_EQ(cue.showing(), c.shows);
    EXPECT_EQ(world.object("soundcue").get<Image>()->enabled(), c.shows);
    if (c.shows) {
      // remainder() takes the difference the short way round, so -180 and 180 count as the same
      // direction.
      EXPECT_NEAR(std::remainder(cue.bearing() - c.bearing, 360.0f), 0, 5);
    }
  }
}

// The exit is dormant as long as its collider is off. Once that is on, walking in pays 50 coins
// and sets "complete", and neither a second entry nor a late capture changes the outcome.
TEST_F(StageFrame, TheOpenedExitCompletesTheStageOnce) {
  world.engine->set_flag("teacher_frozen", true);
  SceneObject& exit = world.object("finishpoint");
  // Dormant: walking through it does nothing.
  stand({3, 0.05f, -7.5f}, {3, 0, -20});
  world.engine->input().set_move({0, 1});
  world.run(1.5);
  world.engine->input().set_move({0, 0});
  world.run(0.5);
  EXPECT_EQ(store().get_int("coins"), 0);

  exit.get<BoxCollider>()->set_enabled(true);
  stand({3, 0.05f, -7.5f}, {3, 0, -20});
  world.engine->input().set_move({0, 1});
  world.run(1.5);  // in, on to the closed gate
  world.engine->input().set_move({0, 0});
  world.run(0.5);
  EXPECT_EQ(store().get_int("coins"), 50);
  EXPECT_EQ(store().get_int("complete"), 1);
  EXPECT_TRUE(world.object("levelfinish").active_in_scene());
  EXPECT_FALSE(world.object("Gameplayui").active_in_scene());
  EXPECT_FALSE(world.object("cfcanvas").active_in_scene());
  EXPECT_FALSE(world.object("aim").get<Image>()->enabled());

  // Out of it towards the house, then in again: nothing more is paid, and
  // the teacher catching him now changes nothing.
  stand({3, 0.05f, -7.5f}, {3, 0, -20});
  world.engine->input().set_move({0, 1});
  world.run(1.5);
  world.engine->input().set_move({0, 0});
  world.run(0.3);
  EXPECT_EQ(store().get_int("coins"), 50);
  world.component<game::Gameover>("Player").Gameoverfunction();
  // Long enough for the three second delay of the panel, so one that was merely late would be
  // noticed.
  world.run(3.1);
  EXPECT_FALSE(world.object("hathwalabacha").active_in_scene());
  EXPECT_FALSE(world.object("endpanel").active_in_scene());
  EXPECT_EQ(world.ads->count("showVideoOrInterstitial"), 0);
}

// The other order of the test above: the capture comes first, so finishing pays nothing and the
// game over panel still appears.
TEST_F(StageFrame, OnceCaughtTheExitDoesNothing) {
  world.engine->set_flag("teacher_frozen", true);
  world.component<game::Gameover>("Player").Gameoverfunction();
  world.component<game::finishpoint>("finishpoint").finishfun();
  EXPECT_EQ(store().get_int("coins"), 0);
  EXPECT_EQ(store().get_int("complete"), 0);
  EXPECT_FALSE(world.object("levelfinish").active_in_scene());
  world.run(3.1);
  EXPECT_TRUE(world.object("endpanel").active_in_scene());
}

TEST_F(StageFrame, ABodyThatIsNotThePlayerDoesNotOpenTheExit) {
  world.engine->set_flag("teacher_frozen", true);
  SceneObject& exit = world.object("finishpoint");
  exit.get<BoxCollider>()->set_enabled(true);
  SceneObject& ball = world.scene().create("ball");
  ball.set_position(exit.position() + Vec3{0, 2, 0});
  ball.add<SphereCollider>().radius = 0.2f;
  ball.add<Rigidbody>();
  world.run(2);
  // Without this check the test would also pass if the ball had never reached the volume.
  EXPECT_LT(ball.position().y, exit.position().y + 1);  // it fell through the volume
  EXPECT_EQ(store().get_int("coins"), 0);
  EXPECT_EQ(store().get_int("complete"), 0);
}

// With the exit's collider on, ten frames give the physics time to form pairs, and none of them
// may join a trigger with something that cannot move.
TEST_F(StageFrame, TriggerVolumesNeverPairWithStaticGeometry) {
  world.object("finishpoint").get<BoxCollider>()->set_enabled(true);
  world.frames(10);
  EXPECT_EQ(PhysicsWorld::of(world.scene()).trigger_static_pairs(), 0u);
}

// The shop lists each tool once, under its TOOLS tab, and nothing of that
// list shows beside another tab.
TEST_F(StageFrame, TheShopListsEveryToolOnceUnderItsTab) {
  // A label counts when it is visible and begins with the tool's name and a space, so a longer
  // word that merely starts the same way is not taken for the tool. Only tools that were seen get
  // an entry, which is why a size of 8 means that none is missing.
  auto tools_shown = [&] {
    std::map<std::string, int> seen;
    for (const auto& o : world.scene().objects()) {
      const auto* label = o->get<TextLabel>();
      if (!label || !o->active_in_scene()) continue;
      for (const char* tool :
           {"TRAP", "SCISSORS", "HAMMER", "CREAM", "PIN", "PALAS", "OPENER", "GLOVES"})
        if (label->text.rfind(std::string(tool) + " ", 0) == 0) ++seen[tool];
    }
    return seen;
  };
  world.object("storebutton").get<Button>()->click();
  world.frames(1);
  ASSERT_TRUE(world.object("storepanel").active_in_scene());
  const auto listed = tools_shown();
  EXPECT_EQ(listed.size(), 8u);
  for (const auto& [tool, times] : listed) EXPECT_EQ(times, 1) << tool;
  world.object("coinstab").get<Button>()->click();
  world.frames(1);
  EXPECT_TRUE(tools_shown().empty());
}

// The first stage's help for the controls goes with the controls: pausing
// hides it, leaving the pause panel's own help the one that shows.
TEST_F(StageFrame, PausingHidesTheHelpForTheControls) {
  // Two objects share the name "controlshelp", so the full path is needed to tell which of them is
  // showing.
  auto helps_shown = [&] {
    std::vector<std::string> shown;
    for (const auto& o : world.scene().objects())
      if (o->name() == "controlshelp" && o->active_in_scene()) shown.push_back(o->path());
    return shown;
  };
  EXPECT_EQ(helps_shown(), std::vector<std::string>{"cfcanvas/controlshelp"});
  world.object("pause").get<Button>()->click();
  world.frames(1);
  ASSERT_TRUE(world.object("pausepanel").active_in_scene());
  EXPECT_EQ(helps_shown(), std::vector<std::string>{"PanelsUI/pausepanel/controlshelp"});
}

}  // namespace
}  // namespace ph

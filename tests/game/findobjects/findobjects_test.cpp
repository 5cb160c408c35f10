/*
 * Plays the object search in a loaded "findobjects" scene and checks what the player would see,
 * hear about in the log or have stored. The fixture first gets past the objective and the
 * hand-over; the tests then aim the player, press buttons and step frames. The probe component is
 * at the centre: it reacts to what the player looks at, keeps a found flag for each object and
 * gives hints. Results are read from scene objects, from the probe and from the key-value store
 * that the game scripts share. Steps matter, because many effects appear only on the frame after a
 * click or a changed value.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/player_placement.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/platform/first_person_controller.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/render/atlas.hpp"
#include "engine/render/sprites.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text_label.hpp"
#include "engine/visual/particle_system.hpp"
#include "game/art/sprite_table.hpp"
#include "game/findobjects/countdownscript.hpp"
#include "game/findobjects/findobjectraycaste.hpp"
#include "game/findobjects/hidden_objects.hpp"
#include "game/stage/gameover.hpp"
#include "game/stage/msgbox.hpp"
#include "support/game_world.hpp"

namespace ph {
namespace {

using game::findobjectraycaste;

// Keeps the log lines written while it lives.
class LogCapture {
 public:
  // The sink holds a pointer to this object, so a capture must stay where it was built until it is
  // destroyed.
  LogCapture()
      : previous_(Log::set_sink([this](LogLevel, std::string_view m) { lines_.emplace_back(m); })) {
  }
  // Puts the earlier sink back before the lines go away. Captures that overlap must therefore end
  // in the reverse order of their start.
  ~LogCapture() { Log::set_sink(previous_); }
  bool has(std::string_view line) const { return count(line) > 0; }
  // Compares whole lines, so a message that merely contains the text does not count.
  int count(std::string_view line) const {
    int n = 0;
    for (const auto& l : lines_) n += l == line ? 1 : 0;
    return n;
  }

 private:
  // Declared before previous_, so it already exists when the initialiser of previous_ installs the
  // sink that writes to it.
  std::vector<std::string> lines_;
  LogSink previous_;
};

// The mode with the objective read, OK pressed and play handed over; the
// teacher stands still.
class FindObjects : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests can rely on play having
  // begun.
  void SetUp() override {
    ASSERT_TRUE(world.load("findobjects"));
    world.engine->set_flag("teacher_frozen", true);
    world.run(7.1);
    world.component<game::Gameover>("Player").okbutton();
    world.run(0.2);
    ASSERT_FALSE(world.object("Level1").active_in_scene());
  }
  KeyValueStore& store() { return world.engine->store(); }
  findobjectraycaste& probe() { return world.component<findobjectraycaste>("FindRaycaster"); }
  Image& image(const std::string& name) { return world.component<Image>(name); }
  bool active(const std::string& name) { return world.object(name).active_in_scene(); }
  // Clicks as a player could, only if the button is pressable, and then runs one frame so that the
  // scripts see the result. A failed ASSERT leaves only this helper; the calling test goes on.
  void press(const std::string& button) {
    Button& b = world.component<Button>(button);
    ASSERT_TRUE(b.pressable()) << button;
    b.click();
    world.frames(1);
  }
  // Stands the player where he sees the object, as the scenarios' goto does.
  void aim_at(const std::string& name) {
    auto& player = world.component<FirstPersonController>("Player");
    std::string why;
    auto spot = app::find_placement(world.scene(), player, world.object(name), 2.0f, why);
    ASSERT_TRUE(spot) << why;
    app::place_player(player, *spot);
    world.frames(2);
  }
  // Sets the probe's flags directly through the table's member pointers, without aiming or
  // pressing. The win is left to the probe's next tick.
  void find_all_but(std::string_view left) {
    for (const game::HiddenObject& o : game::hidden_objects())
      if (o.name != left) probe().*o.found = true;
  }

  test::GameWorld world;
};

// Each checklist icon shows its own object: a drawn sprite, not the plain
// slot every tool holder uses, and no two alike.
TEST_F(FindObjects, EveryChecklistIconIsADrawingOfItsOwnObject) {
  render::Atlas atlas(1024, 1024);
  render::SpriteSheet sheet(atlas, game::sprite_table());
  std::set<std::string> sprites;
  for (const game::HiddenObject& o : game::hidden_objects()) {
    const std::string& sprite = image(std::string(o.icon)).sprite;
    EXPECT_NE(sprite, "slot") << o.icon;
    EXPECT_NE(sheet.find(sprite), nullptr) << o.icon << " asks for " << sprite;
    EXPECT_TRUE(sprites.insert(sprite).second) << o.icon << " shares " << sprite;
  }
}

TEST_F(FindObjects, AimingAtTheScissorsOffersThemAndThePressCollectsThem) {
  EXPECT_EQ(image("sessiorfind").color, Color::bytes(110, 110, 110, 150));  // dimmed
  aim_at("Forbici");
  EXPECT_EQ(image("aim").sprite, "hand");
  EXPECT_EQ(image("aim").color, Color::bytes(255, 255, 255, 255));
  EXPECT_TRUE(active("trapbtn"));
  // The store holds the probe's own word for the object, which differs from its name in the scene.
  EXPECT_EQ(store().get_string("Trap"), "qainchi");

  press("trapbtn");
  EXPECT_FALSE(active("Forbici"));
  EXPECT_EQ(image("sessiorfind").color, Color::bytes(255, 255, 255, 255));
  EXPECT_TRUE(probe().scissoractive);
  EXPECT_FALSE(active("trapbtn"));
  // The ray now meets the dresser under them: the plain crosshair again.
  world.frames(1);
  EXPECT_EQ(image("aim").sprite, "crosshair");
  EXPECT_FALSE(active("trapbtn"));
}

TEST_F(FindObjects, LookingIntoEmptySpaceKeepsTheButtonForTheLastObject) {
  aim_at("spraypaint");
  ASSERT_TRUE(active("trapbtn"));
  auto& player = world.component<FirstPersonController>("Player");
  // The ray now meets nothing at all. That leaves the last offer standing, whereas meeting some
  // other surface, as in the scissors test, takes it away.
  player.look_at(world.object("Player").position() + Vec3{0.5f, 40, 0});  // the open sky
  world.frames(3);
  EXPECT_TRUE(active("trapbtn"));
  EXPECT_EQ(image("aim").sprite, "hand");

  press("trapbtn");
  EXPECT_FALSE(active("spraypaint"));
  EXPECT_TRUE(probe().spraypaintactive);
  EXPECT_EQ(image("sprayfind").color, Color::bytes(255, 255, 255, 255));
  // "Trap" still names it; a second press meets the object gone and must not trip on it.
  EXPECT_EQ(store().get_string("Trap"), "spray");
  // Called directly, because press() would insist on a pressable button.
  probe().trapfun();
  EXPECT_TRUE(probe().spraypaintactive);
}

TEST_F(FindObjects, TheGateOpensFromTheOpenButton) {
  aim_at("gate");
  EXPECT_EQ(image("aim").color, Color::bytes(255, 0, 0, 255));
  EXPECT_EQ(image("aim").sprite, "crosshair");
  EXPECT_EQ(store().get_string("anim"), "main");
  EXPECT_EQ(probe().door, &world.object("gate"));
  press("openbutton");
  // The animator sits on an object spelled "mian", and the lookup needs that exact spelling.
  EXPECT_EQ(world.component<Animator>("mian").last_state(), "maingate");
  EXPECT_FALSE(world.component<BoxCollider>("gate").enabled());
  EXPECT_EQ(store().get_string("anim"), "default");
}

TEST_F(FindObjects, AHintNamesTheFirstObjectNotFoundAndLightsItsMarker) {
  struct Case {
    std::vector<std::string> found;
    const char* hint;
    const char* marker;
  };
  // The hint follows the table's order, not the number found: with cake, mouse and crowbar found
  // as well, the third case still gets the spider, like the second. Texts are compared exactly,
  // including the leading space in the last one.
  const Case cases[] = {
      {{}, "pin is in the most right room downstairs", "P1"},
      {{"pin"}, "spider is in the room with green walls upstairs", "P2"},
      {{"pin", "cake", "mouse", "crowbar"},
       "spider is in the room with green walls upstairs",
       "P2"},
      {{"pin", "spider", "Forbici", "cake", "bat", "football", "medican", "spraypaint", "mouse"},
       " cutter is outside in the right garden",
       "P10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    // Clears what the case before left behind, both its found flags and the marker its hint lit.
    for (const game::HiddenObject& o : game::hidden_objects()) {
      probe().*o.found = false;
      if (auto* marker = probe().*o.marker) marker->get<ParticleSystem>()->stop();
    }
    // Each name must be one the table knows, as the result is used without a check.
    for (const auto& name : c.found) probe().*game::hidden_object_named(name)->found = true;
    store().set_int("stars", 3);
    probe().hintbtnfun();
    EXPECT_EQ(store().get_int("stars"), 2);
    // No frame has run since the call, so fullText must hold the whole hint at once.
    EXPECT_EQ(probe().type->fullText, c.hint);
    for (const game::HiddenObject& o : game::hidden_objects()) {
      SceneObject* marker = probe().*o.marker;
      ASSERT_NE(marker, nullptr) << o.name;
      // Compares both ways: the expected marker must play and the others must be still.
      EXPECT_EQ(marker->get<ParticleSystem>()->is_playing(), marker->name() == c.marker)
          << marker->name();
    }
  }
}

TEST_F(FindObjects, WithEverythingFoundAHintClearsTheTextAndKeepsTheStar) {
  store().set_int("stars", 2);
  probe().hintbtnfun();
  world.run(1);
  // Makes sure there is text on the label, or the clearing checked below would prove nothing.
  ASSERT_NE(world.component<TextLabel>("msg text").text, "");
  find_all_but("");
  probe().hintbtnfun();  // before the tick that wins
  // The first hint took the count from 2 to 1; the second, with nothing left to name, costs
  // nothing.
  EXPECT_EQ(store().get_int("stars"), 1);
  EXPECT_EQ(world.component<game::msgbox>("msg text").shown(), "");
  EXPECT_EQ(world.component<TextLabel>("msg text").text, "");
}

TEST_F(FindObjects, WithoutStarsTheNoticeStaysUntilItsCloseButton) {
  LogCapture log;
  store().set_int("stars", 0);
  press("hintbutton");
  EXPECT_TRUE(log.has("u dont have money enough"));
  EXPECT_TRUE(active("enough"));
  EXPECT_EQ(store().get_int("stars"), 0);
  EXPECT_EQ(probe().type->fullText, "");
  // Five seconds pass to show that no timer closes the notice.
  world.run(5);
  EXPECT_TRUE(active("enough"));
  press("enoughclose");
  EXPECT_FALSE(active("enough"));
}

TEST_F(FindObjects, TheEleventhObjectWinsOnceAndThePanelFollowsHalfASecondLater) {
  find_all_but("crowbar");
  // With one object still missing, two ticks must bring neither coins nor an end to the countdown.
  world.frames(2);
  EXPECT_EQ(store().get_int("coins"), 0);
  EXPECT_TRUE(active("countdown"));
  aim_at("crowbar");
  press("trapbtn");  // found during this frame's buttons; the probe's tick wins
  EXPECT_FALSE(active("countdown"));
  EXPECT_EQ(store().get_int("coins"), 50);
  EXPECT_EQ(store().get_int("complete"), 1);
  EXPECT_TRUE(active("levelfinish"));

  double started = -1, shown = -1;
  // Notes the first frame on which the enemy is gone and the first on which the panel shows,
  // giving up after 120 frames. A moment that never comes stays at -1 and fails the ASSERTs below.
  for (int i = 0; i < 120 && shown < 0; ++i) {
    double now = world.engine->time().time();
    if (started < 0 && !active("Enemy")) started = now;
    if (shown < 0 && active("completepanel")) shown = now;
    world.frames(1);
  }
  ASSERT_GE(started, 0);
  ASSERT_GE(shown, 0);
  // Both times are read once a frame, so they may be one frame apart from the exact delay: at 60
  // frames a second, 29 to 31 frames pass.
  EXPECT_NEAR(shown - started, 0.5, 1.0 / 60 + 1e-6);
  EXPECT_TRUE(active("bg"));
  // Keeps running after the win to show that the 50 coins are not paid again.
  world.run(2);
  EXPECT_EQ(store().get_int("coins"), 50);
  EXPECT_FALSE(active("countdown"));
}

TEST_F(FindObjects, TheCountdownLabelShowsMinutesAndRoundedSeconds) {
  struct Case {
    float left;
    const char* label;
  };
  // 125.3 s is 2 minutes and 5.3 s, shown as 05. 59.5 s rounds to 60 without carrying into the
  // minutes, hence 00:60.
  const Case cases[] = {{125.3f, "   02:05"}, {59.5f, "   00:60"}};
  auto& clock = world.component<game::countdownscript>("countdown");
  for (const Case& c : cases) {
    clock.time = c.left + 0.25f;  // one exact frame of 0.25 s
    world.frames(1, 0.25);
    EXPECT_EQ(world.component<TextLabel>("countdown").text, c.label);
  }
  EXPECT_FALSE(active("endpanel"));
}

TEST_F(FindObjects, TimeRunningOutShowsTheGameOverPanelAndTheClockGoesOnBelowZero) {
  LogCapture log;
  auto& clock = world.component<game::countdownscript>("countdown");
  // The frame takes 0.25 s off and leaves 0.05 s, so the panel is already up slightly before zero.
  clock.time = 0.3f;
  world.frames(1, 0.25);
  EXPECT_TRUE(active("endpanel"));
  EXPECT_TRUE(active("bg"));
  EXPECT_FALSE(active("cfcanvas"));
  EXPECT_TRUE(log.has("Time Finish ???"));
  world.frames(5, 0.25);
  // Five more frames take 1.25 s from the remaining 0.05 s. In the label the minutes are rounded
  // down to -1, and the seconds, -1.2, keep their sign and round to -1.
  EXPECT_NEAR(clock.time, -1.2f, 1e-4);
  EXPECT_EQ(world.component<TextLabel>("countdown").text, "   -01:-01");
  EXPECT_EQ(log.count("Time Finish ???"), 1);  // not once a frame
  // The search goes on behind the panel.
  EXPECT_TRUE(probe().enabled());
  EXPECT_TRUE(active("Enemy"));
}

TEST_F(FindObjects, ACaptureSignalRunsTheCaptureHandlerOnce) {
  // The value 1 is the signal; the handler moves it on to 2 within a frame, and it must still be 2
  // at the end.
  store().set_int("margaya", 1);
  world.frames(1);
  EXPECT_EQ(store().get_int("margaya"), 2);
  EXPECT_TRUE(active("hathwalabacha"));
  EXPECT_FALSE(active("MainUI"));
  EXPECT_FALSE(probe().enabled());  // the capture stops this mode's probe
  EXPECT_EQ(world.ads->count("showVideoOrInterstitial"), 1);
  world.run(3.1);
  EXPECT_TRUE(active("endpanel"));
  EXPECT_EQ(store().get_int("margaya"), 2);
}

// Builds its own world, since the fixture would already have run past the hand-over that is
// examined here.
TEST(FindObjectsStart, TheCountdownWaitsForTheHandOverAndSkipGivesItAtOnce) {
  test::GameWorld world;
  ASSERT_TRUE(world.load("findobjects"));
  auto& clock = world.component<game::countdownscript>("countdown");
  world.run(7.1);
  EXPECT_FLOAT_EQ(clock.time, 300);
  EXPECT_FALSE(clock.enabled());
  world.component<game::Gameover>("Player").okbutton();
  world.frames(1);
  ASSERT_TRUE(world.object("Level1").active_in_scene());
  world.component<Button>("skipbutton").click();
  // No frame runs between the click and these checks, so skipping must switch everything over
  // within the click itself.
  EXPECT_FALSE(world.object("Level1").active_in_scene());
  EXPECT_TRUE(world.object("FPSCamera").active_in_scene());
  EXPECT_TRUE(world.component<Canvas>("Gameplayui").enabled());
  EXPECT_TRUE(world.component<Canvas>("Gameplayuicanvas").enabled());
  EXPECT_TRUE(world.object("fcanvas").active_in_scene());
  EXPECT_TRUE(world.object("Enemy").active_in_scene());
  EXPECT_TRUE(clock.enabled());
}

}  // namespace
}  // namespace ph

/*
 * Puts the player's probe in a small test room, aims it at named objects and checks the crosshair
 * colour, the action and open buttons, the hint text and the keys it writes to the store. Aiming
 * leaves a code in the store, under "Trap" for targets and "anim" for things that open, and
 * openfun() acts on the latter. Flags on the probe stand for held tools and gate some of the
 * targets. The last test runs the probe's scene check over fifteen stages and compares the store
 * and the flags before and after.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/collider.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/ui/text_label.hpp"
#include "game/stage/msgbox.hpp"
#include "support/probe_room.hpp"

namespace ph {
namespace {

using game::raycastescript;
using Flag = bool raycastescript::*;

// The probe's target table as the game defines it: name, code, the hint when
// the gate fails, and the flags of the gate.
struct TargetCase {
  const char* name;
  const char* code;
  // Compared letter for letter, so the odd spelling and the spaces at either end of a hint are
  // part of the expected value.
  const char* hint = nullptr;
  // A pointer to one of the probe's bool members, applied as r.*gate. Null means the target offers
  // its action without any tool.
  Flag gate = nullptr;
  // Looked at only when gate is set as well. In the table only MIC needs two tools.
  Flag gate2 = nullptr;
};

// Several objects may share a code, as the three hammers do with "hathora": the code says what
// kind of thing is aimed at, not which copy.
const TargetCase kTargets[] = {
    {"trap", "MouseTrap"},
    {"Table_5B", "table", "get Mouse Trap first from cubboard ", &raycastescript::trapactive},
    {"Magazines1 (1)", "paper"},
    {"saltshaker", "salt"},
    {"tableperparaowa", "nashta", "get something first to ruin breakfast",
     &raycastescript::saltactive},
    {"hammer", "hathora"},
    {"hammer1", "hathora"},
    {"hammer2", "hathora"},
    {"Forbici", "qenchi"},
    {"Forbici1", "qenchi"},
    {"Forbici2", "qenchi"},
    {"wall01 (185)", "dres", " find scissor first to ruin dress ", &raycastescript::kaprayactive},
    {"television", "tv", "get hammer first to breaktv", &raycastescript::hammeractive},
    {"pin", "soi"},
    {"CUBE", "sofa", "Find Pin First upstairs", &raycastescript::pinactive},
    {"pillow", "sarhana"},
    {"key", "chapi"},
    {"cage", "pinjra", "get key first from bedroom upstairs", &raycastescript::keyactive},
    {"candle", "mombati"},
    {"cake", "cake", "get explosive first upstairs", &raycastescript::candleactive},
    {"ribbon", "fita"},
    {"spidercage", "makhri"},
    {"dastana", "gloew"},
    {"dastana1", "gloew"},
    {"dastana2", "gloew"},
    {"book", "kitab", "find spider first from bedroom downstaires", &raycastescript::spideractive},
    {"shampoo", "sabun"},
    {"bathtub", "tub", "add cream in bath tub", &raycastescript::shampooactive},
    {"Saw", "kulhari"},
    {"beachchair", "bchair", "Find Saw so you may cut Chair", &raycastescript::kulhariactive},
    {"Skateboard", "board"},
    {"drop", "leave"},
    {"bell", "ring"},
    {"bomb", "bomb"},
    {"screwdriver", "paichkass"},
    {"DRUM 2", "dhool", " Find Screw driwer and bomb first", &raycastescript::screwdriveractive},
    {"jug", "juug"},
    {"glue", "glue"},
    {"MIC", "mic", " Find Screw driwer and jug first", &raycastescript::screwdriveractive,
     &raycastescript::jugactive},
    {"cheese1", "cheese"},
    {"mousecage", "pickcage"},
    {"cheesepinjra", "cheesecage"},
    {"pickpoint", "point"},
    {"oven", "oveen"},
    {"Hive", "chatta"},
    {"editedbox", "daba", " Find hive then put it in ", &raycastescript::hiveactive},
};

// The room comes in through the second base class. The test framework builds a new fixture for
// each test, so flags and store keys set in one do not reach the next.
class Probe : public ::testing::Test, public test::ProbeRoom {};

// A gated row is aimed at twice. Without its tool the crosshair turns red and the hint is set, but
// no code is written and no action is offered. With the tool both appear, as they do at once for a
// row without a gate.
TEST_F(Probe, EveryTargetWritesItsCodeAndEveryGateHintsUntilItsToolIsHeld) {
  for (const TargetCase& c : kTargets) {
    SCOPED_TRACE(c.name);
    raycastescript& r = probe();
    // Neighbouring rows can share a code, so a value left from hammer would let hammer1 pass
    // without writing anything. The action button is hidden again for the same reason.
    store().set_string("Trap", "none");
    world.object("trapbtn").set_active(false);
    if (c.gate) {
      r.*c.gate = false;
      if (c.gate2) r.*c.gate2 = true;  // one tool of two is not enough
      // Cleared so that finding it true below proves this hint set it.
      r.rayactive = false;
      aim_at(c.name);
      EXPECT_EQ(crosshair(), test::kRed);
      EXPECT_FALSE(action_shown());
      EXPECT_EQ(store().get_string("Trap"), "none");
      EXPECT_EQ(r.type->fullText, c.hint);
      EXPECT_TRUE(r.rayactive);
      // For MIC the second flag is already true, so this completes the pair.
      r.*c.gate = true;
    }
    aim_at(c.name);
    EXPECT_EQ(crosshair(), test::kRed);
    EXPECT_TRUE(action_shown());
    EXPECT_EQ(store().get_string("Trap"), c.code);
    // The flags are lowered so that the next row starts without this row's tools.
    if (c.gate) r.*c.gate = false;
    if (c.gate2) r.*c.gate2 = false;
  }
}

// The probe remembers the very object that was aimed at, not just its kind. Hammers and scissors
// share the field hathi, gloves have Glov.
TEST_F(Probe, PickedCopiesAreKeptAndTheSpiderCageWarnsOnce) {
  aim_at("hammer2");
  EXPECT_EQ(probe().hathi, &world.object("hammer2"));
  aim_at("Forbici1");
  EXPECT_EQ(probe().hathi, &world.object("Forbici1"));
  aim_at("dastana2");
  EXPECT_EQ(probe().Glov, &world.object("dastana2"));
  probe().rayactive = false;
  aim_at("spidercage");
  EXPECT_EQ(probe().type->fullText, "make sure u wear gloves");
  EXPECT_TRUE(probe().rayactive);
  // Overwriting the text makes a second warning visible: it would replace these words.
  probe().type->fullText = "something else";
  aim_at("spidercage");
  EXPECT_EQ(probe().type->fullText, "something else");
}

// Counts the scene's running routines to tell a new reveal from a changed text. The first hint
// adds one routine, while the later hints change fullText and add none, even after that routine
// has ended.
TEST_F(Probe, AHintStartsOneRevealAndLaterHintsOnlyReplaceTheText) {
  auto& box = world.component<game::msgbox>("msg text");
  // The baseline is taken only once this reveal has ended, otherwise the count would drop by
  // itself during the test.
  world.run(1);  // the start-up reveal of the empty text is over
  auto reveals = [&] { return world.scene().routines().count(); };
  std::size_t before = reveals();
  aim_at("Table_5B");
  EXPECT_EQ(reveals(), before + 1);
  aim_at("television");
  EXPECT_EQ(box.fullText, "get hammer first to breaktv");
  // A reveal takes one 0.1 second step per letter plus one more. The 27 letters need 2.8 seconds,
  // so five are plenty.
  world.run(5);
  EXPECT_EQ(reveals(), before);  // the first reveal ran out; no other began
  aim_at("CUBE");
  EXPECT_EQ(reveals(), before);
  EXPECT_EQ(box.fullText, "Find Pin First upstairs");
}

// Hitting nothing and hitting the wrong thing differ: a miss keeps the action button, while an
// object that is no known target takes it away.
TEST_F(Probe, OtherHitsMissesAndFarTargets) {
  aim_at("trap");
  ASSERT_TRUE(action_shown());
  // Nothing within reach: white, the open button off, the action button kept.
  aim_away();
  EXPECT_EQ(crosshair(), test::kWhite);
  EXPECT_FALSE(open_offered());
  EXPECT_TRUE(action_shown());
  aim_at("trap", 4.0f);  // farther than 3 units
  EXPECT_EQ(crosshair(), test::kWhite);
  EXPECT_TRUE(action_shown());
  // A collectable the game does not know: the button goes, the colour stays.
  aim_at("trap");
  aim_at("mystery");
  EXPECT_FALSE(action_shown());
  EXPECT_EQ(crosshair(), test::kRed);
  // Something that is no target at all.
  aim_at("trap");
  aim_at("plainbox");
  EXPECT_FALSE(action_shown());
  EXPECT_EQ(crosshair(), test::kWhite);
  // An interactable that is no door: red, and no open button.
  aim_away();
  aim_at("cupboard door");
  EXPECT_EQ(crosshair(), test::kRed);
  EXPECT_FALSE(open_offered());
}

// Aiming stores which thing would be opened, and openfun() later goes by that value.
TEST_F(Probe, DoorsGateAndWindowsOfferTheOpenButton) {
  struct DoorCase {
    const char* name;
    const char* anim;
  };
  for (const DoorCase& d : {DoorCase{"door0", "dor0"}, DoorCase{"gate", "main"},
                            DoorCase{"window", "win"}, DoorCase{"window1", "win1"}}) {
    SCOPED_TRACE(d.name);
    // Looking away first whitens the crosshair and takes the open button away, so each row has to
    // bring them back itself.
    aim_away();
    aim_at(d.name);
    EXPECT_EQ(crosshair(), test::kRed);
    EXPECT_TRUE(open_offered());
    EXPECT_EQ(store().get_string("anim"), d.anim);
  }
}

// The door keeps its collider and can be aimed at and opened again. The gate and the windows lose
// theirs on opening, which makes them open only once.
TEST_F(Probe, ADoorOpensEveryTimeTheGateAndAWindowOnce) {
  auto& door = *world.object("door0").get<Animator>();
  aim_at("door0");
  probe().openfun();
  EXPECT_EQ(door.last_state(), "dooranim");
  // Opening uses up the stored name, so another opening needs another aim.
  EXPECT_EQ(store().get_string("anim"), "default");
  EXPECT_TRUE(world.object("open").get<AudioSource>()->is_playing());
  world.run(0.5);
  EXPECT_GT(door.state_time(), 0.4f);
  aim_at("door0");  // it still has its collider
  probe().openfun();
  // The clock had passed 0.4 seconds. Zero shows that the animation was restarted and not left to
  // run on.
  EXPECT_FLOAT_EQ(door.state_time(), 0.0f);  // played again from the start

  aim_at("gate");
  probe().openfun();
  // The collider sits on the object "gate", but the animation and the sound are on "mian".
  EXPECT_EQ(world.object("mian").get<Animator>()->last_state(), "maingate");
  EXPECT_FALSE(world.object("gate").get<BoxCollider>()->enabled());
  EXPECT_TRUE(world.object("mian").get<AudioSource>()->enabled());
  aim_at("gate");  // no collider any more: nothing to aim at
  EXPECT_NE(store().get_string("anim"), "main");

  for (const char* w : {"window", "window1"}) {
    SCOPED_TRACE(w);
    aim_at(w);
    probe().openfun();
    EXPECT_TRUE(world.object(w).get<Animator>()->enabled());
    EXPECT_FALSE(world.object(w).get<BoxCollider>()->enabled());
    aim_at(w);
    EXPECT_FALSE(open_offered());
  }
  store().set_string("anim", "default");
  // Nothing is checked afterwards: the call passes by returning.
  probe().openfun();  // nothing to open
}

// A value of 1 under "margaya" is the signal. The probe answers it by writing 2 and switching
// itself off, so the closing steps and the advert happen once.
TEST_F(Probe, TheCaptureSignalEndsPlayOnceAndWhitensNothing) {
  aim_at("trap");
  ASSERT_EQ(crosshair(), test::kRed);
  store().set_int("margaya", 1);
  aim_away();
  EXPECT_EQ(store().get_int("margaya"), 2);
  EXPECT_EQ(crosshair(), test::kRed);  // not whitened once caught
  EXPECT_TRUE(world.object("hathwalabacha").active_in_scene());
  EXPECT_FALSE(probe().enabled());
  EXPECT_EQ(world.ads->count("showVideoOrInterstitial"), 1);
}

// The labels follow the store within one frame, and a negative number is shown with its sign.
TEST_F(Probe, LabelsShowCoinsAndStars) {
  store().set_int("coins", 1234);
  store().set_int("stars", -3);
  world.frames(1);
  EXPECT_EQ(world.object("cointext").get<TextLabel>()->text, "1234");
  EXPECT_EQ(world.object("startext").get<TextLabel>()->text, "-3");
}

// The values are stored before the room is loaded again, so they meet the new scene's start-up as
// leftovers. Progress keys go back to their starting values, while "Trap", "game" and "storeitem"
// are left alone.
TEST_F(Probe, StartUpResetsTheStageKeysButNotTheRequests) {
  store().set_string("storeitem", "trapi");
  store().set_string("Trap", "tv");
  store().set_int("game", 1);
  store().set_int("complete", 1);
  store().set_int("pil", 1);
  world.load_unlisted("test_probe_room");
  EXPECT_EQ(store().get_int("complete"), 0);
  EXPECT_EQ(store().get_int("pil"), 0);
  EXPECT_EQ(store().get_int("counter"), -1);
  EXPECT_EQ(store().get_int("margaya"), 0);
  EXPECT_EQ(store().get_string("Trap"), "tv");
  EXPECT_EQ(store().get_int("game"), 1);
  // The pending trap stays pending (counter -1 is out of range) and keeps
  // unlocking the table on every tick.
  EXPECT_EQ(store().get_string("storeitem"), "trapi");
  EXPECT_TRUE(probe().trapactive);
}

// check_scene() tries steps with their conditions both met and unmet, which means changing keys
// and flags as it goes. Copies taken beforehand prove that it puts them back.
TEST(SceneCheck, TriesBothWaysOfAStepAndLeavesTheStoreAndTheProbeAsTheyWere) {
  const char* board[] = {"counter", "pil", "game"};
  const char* requests[] = {"storeitem", "dropitem", "Trap"};
  const Flag flags[] = {&raycastescript::trapactive,    &raycastescript::saltactive,
                        &raycastescript::hammeractive,  &raycastescript::pinactive,
                        &raycastescript::kaprayactive,  &raycastescript::shampooactive,
                        &raycastescript::candleactive,  &raycastescript::keyactive,
                        &raycastescript::spideractive,  &raycastescript::gloveactive,
                        &raycastescript::jugactive,     &raycastescript::screwdriveractive,
                        &raycastescript::kulhariactive, &raycastescript::hiveactive};
  test::GameWorld world;
  for (int stage = 1; stage <= 15; ++stage) {
    SCOPED_TRACE(stage);
    // The scene index is one above the stage number, so stages 1 to 15 load as 2 to 16.
    world.load_unlisted("test_probe_room", stage + 1);
    KeyValueStore& store = world.engine->store();
    auto& r = world.component<raycastescript>("RayCaster");
    std::vector<int> ints;
    std::vector<std::string> strings;
    std::vector<bool> held;
    for (const char* k : board) ints.push_back(store.get_int(k));
    for (const char* k : requests) strings.push_back(store.get_string(k));
    for (Flag f : flags) held.push_back(r.*f);

    // The returned list is looked at only for stage 5. For the other stages the test is about what
    // is left behind.
    auto problems = r.check_scene();
    if (stage == 5) {
      // Only with the cushion held ("pil" 1) does the sofa step reach for it;
      // the test room gives the probe none.
      EXPECT_THAT(problems,
                  ::testing::Contains("stage 5 step 2: the probe's field Sarhanaa is not set"));
    }
    for (std::size_t i = 0; i < std::size(board); ++i)
      EXPECT_EQ(store.get_int(board[i]), ints[i]) << board[i];
    for (std::size_t i = 0; i < std::size(requests); ++i)
      EXPECT_EQ(store.get_string(requests[i]), strings[i]) << requests[i];
    for (std::size_t i = 0; i < std::size(flags); ++i) EXPECT_EQ(r.*flags[i], held[i]) << i;
  }
}

}  // namespace
}  // namespace ph

/*
 * Checks the typewriter effect that reveals a text letter by letter, in the message box and in the
 * objective label. fun() starts a routine that lengthens the label by one letter per delay until
 * it shows fullText, and the tests step the clock and watch the label and the number of running
 * routines. Routines belong to whoever started them, and that decides what can stop them.
 */
#include <gtest/gtest.h>

#include "engine/ui/text_label.hpp"
#include "game/stage/msgbox.hpp"
#include "game/store/type_writer_effect.hpp"
#include "support/probe_room.hpp"

namespace ph {
namespace {

class Reveal : public ::testing::Test, public test::ProbeRoom {
 protected:
  // The room already exists here, since base classes are built first. Waiting keeps the start-up
  // routine out of the counts below.
  Reveal() { world.run(0.5); }  // the empty start-up reveal is over
  game::msgbox& box() { return world.component<game::msgbox>("msg text"); }
  const std::string& label() { return world.object("msg text").get<TextLabel>()->text; }
  // Counts only the box's own routines, so a reveal started by the probe is left out.
  std::size_t running() { return world.scene().routines().count_owned_by(&box()); }
};

// Four letters take five steps of 0.1 seconds, because the empty label counts as the first. The
// end may be seen up to one frame late, hence the tolerance of 1/60.
TEST_F(Reveal, NLettersTakeNPlusOneStepsOfTheDelay) {
  box().fullText = "abcd";
  double t0 = world.engine->time().time();
  box().fun();
  std::vector<std::string> seen{label()};
  // The five second limit turns an endless reveal into a failure and not a hang.
  while (running() > 0 && world.engine->time().time() - t0 < 5) {
    world.frames(1);
    if (seen.back() != label()) seen.push_back(label());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"", "a", "ab", "abc", "abcd"}));
  EXPECT_NEAR(world.engine->time().time() - t0, 5 * 0.1, 1.0 / 60 + 1e-6);
}

// Both routines read the current fullText, so they end on the same words. By 0.55 seconds the old
// one is already past the two letters of "hi", and the longer text needs 3.8 seconds of the five.
TEST_F(Reveal, ANewTextHalfWayEndsWhole) {
  for (const char* replacement : {"hi", "a much longer text than the first one"}) {
    SCOPED_TRACE(replacement);
    box().fullText = "hello world";
    box().fun();
    world.run(0.55);
    box().fullText = replacement;
    box().fun();  // the running reveal goes on beside the new one
    EXPECT_EQ(running(), 2u);
    world.run(5);
    EXPECT_EQ(label(), replacement);
    EXPECT_EQ(running(), 0u);
  }
}

TEST_F(Reveal, AnEmptyTextIsOneClickAndAPausedRevealAllButStops) {
  box().fullText = "";
  box().fun();
  EXPECT_EQ(label(), "");
  // One step lasts 0.1 seconds, which is six frames. Eight leave some room.
  world.frames(8);
  EXPECT_EQ(running(), 0u);

  box().fullText = "0123456789";
  box().fun();
  world.run(0.35);
  std::string before = label();
  world.engine->time().set_time_scale(0.001);
  world.run(30);  // 30 ms of game time
  EXPECT_LE(label().size(), before.size() + 1);
  world.engine->time().set_time_scale(1);
  // Ten letters need 1.1 seconds of game time, and 0.35, 0.03 and 0.8 add up to 1.18.
  world.run(0.8);
  EXPECT_EQ(label(), "0123456789");
}

TEST_F(Reveal, ARevealStartedByTheProbeBelongsToTheProbe) {
  box().fullText = "a hint";
  probe().start_routine(box().ShowText());
  EXPECT_EQ(world.scene().routines().count_owned_by(&probe()), 1u);
  world.object("msgbox").set_active(false);  // the box goes, the routine does not
  // Six letters take 0.7 seconds, so the routine is still under way at this point.
  world.run(0.3);
  EXPECT_EQ(world.scene().routines().count_owned_by(&probe()), 1u);
}

TEST(ObjectiveText, ChosenByTheSceneIndex) {
  struct Case {
    int index;
    std::string text;
  };
  const Case cases[] = {
      {2, "Find Mouse Trap and place it on the table ."},
      {13,
       "Mess with Miss zid's musical equipment to make sure she never tries her hand at musical "
       "activites again! Trust me,youll be doing the world a favour! "},
      {16,
       "Miss zid has been impatiently waiting for her parcel to arrive! Let's make her wait a bit "
       "longer shall we?"},
      {17, "Find All objects before Times out"},
      {18, "Find All objects before Times out"},
      {1, ""},  // no objective: the label keeps the scene's text
      {19, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    test::GameWorld world;
    world.load_unlisted("test_probe_room", c.index);
    auto& typer = world.component<game::TypeWriterEffect>("objective");
    EXPECT_EQ(typer.scene, c.index);
    EXPECT_EQ(typer.objective(), c.text);
    // One step more than the reveal needs: 33 letters take 3.4 seconds and get 3.5.
    world.run(0.1 * static_cast<double>(c.text.size() + 2));
    EXPECT_EQ(world.object("objective").get<TextLabel>()->text, c.text);
  }
}

}  // namespace
}  // namespace ph

// Recorded play: a session's input written as a scenario replays to the same
// end, and the input commands act as the window's keyboard and mouse do.
#include "app/recorder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "app/play_commands.hpp"
#include "app/scenario_runner.hpp"
#include "engine/platform/desktop_controls.hpp"
#include "game/services.hpp"
#include "support/game_world.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace ph {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so the trouble shows up in the caller's
// search for a line.
std::string read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Plays the file in a fresh game, as --scenario does, and returns its end.
std::vector<std::string> replay(const fs::path& file) {
  // A world of its own per call, so that a replay starts from the same state as the recording and
  // not from where an earlier one stopped.
  test::GameWorld world;
  std::ostringstream out, err;
  app::ScenarioRunner runner(*world.engine, *world.ads, out, err);
  app::add_play_commands(runner);
  int code = runner.run_file(file);
  // An EXPECT and not an ASSERT, which needs a function returning void. After a failed run the
  // caller still gets an end state to compare.
  EXPECT_EQ(code, 0) << out.str() << err.str();
  return app::end_state(*world.engine);
}

// A session as the window plays it: keys, clicks and mouse motion through
// the desktop controls, in frames of uneven length.
TEST(RecordedPlay, AWindowStyleSessionReplaysTwiceToItsEnd) {
  test::TempDir dir;
  fs::path file = dir.path() / "session.txt";
  std::vector<std::string> ended;
  {
    // The recorder and its world go away at the end of this block, before the file is read and
    // replayed.
    test::GameWorld world;
    Engine& engine = *world.engine;
    std::string error;
    auto rec = app::Recorder::open(file.string(), engine, error);
    ASSERT_TRUE(rec) << error;
    // The header is written before the scene loads, and the load is reported right after it, so
    // the file has the scene line ahead of any input.
    rec->begin("test", "ready");
    ASSERT_TRUE(engine.load_scene_now("scene1"));
    rec->scene_loaded("scene1");
    PointerInput input(engine, *world.ads, game::pointer_controls());
    DesktopControls controls(engine, *world.ads, input);
    // From here on the recorder hears what the controls are given. Input sent before this line
    // would act on the game but be missing from the file.
    controls.set_listener(rec.get());
    // What happens at which frame; the frame times wobble as a window's do.
    const double times[] = {0.016, 0.021, 0.013, 0.034, 0.017};
    // Five frame times add up to 0.101 s, so 900 frames are about 18.2 s of play, and the click on
    // OK at frame 470 comes at about 9.5 s.
    for (int i = 0; i < 900; ++i) {
      if (i == 470) controls.mouse_button(MouseButton::left, true, 640, 569);  // OK
      if (i == 471) controls.mouse_button(MouseButton::left, false, 640, 569);
      if (i == 530) controls.mouse_button(MouseButton::left, true, 1150, 510);  // SKIP
      if (i == 531) controls.mouse_button(MouseButton::left, false, 1150, 510);
      // Key names work in either case: this press arrives as "w", and the file is expected to hold
      // "key W down".
      if (i == 560) controls.key("w", true);
      // 38 frames of 7 pixels sideways. The vertical part cycles through 1, -1, 0 and adds up to
      // nothing, so the view ends up turned but not tilted.
      if (i >= 602 && i < 640) controls.mouse_motion(7, i % 3 - 1.0f);
      if (i == 650) controls.key("D", true);
      if (i == 690) controls.focus_lost();  // W and D let go, as the window does
      // This release and the next one come after focus_lost has already let the keys go, so a
      // release of a key that is not held has to be harmless both live and in the replay.
      if (i == 700) controls.key("W", false);
      if (i == 720) controls.key("D", false);
      // Paused, behind an advert: Return shows the focus on its close button
      // and closes it; Shift+Tab and Tab go round to RESUME; Return presses it.
      if (i == 725 || i == 726) controls.key("Return", i == 725);
      // Each of these pairs is a press and a release one frame apart: the second argument is true
      // on frame 728 and false on 729.
      if (i == 728 || i == 729) controls.key("Return", i == 728);
      if (i == 732) controls.key("Left Shift", true);
      if (i == 733 || i == 734) controls.key("Tab", i == 733);
      if (i == 735) controls.key("left shift", false);
      if (i == 736 || i == 737) controls.key("Tab", i == 736);
      if (i == 740 || i == 741) controls.key("Return", i == 740);
      // Looked at two frames after the Return press of frame 740, while the session still runs,
      // because the right button at frame 760 is meant for resumed play.
      if (i == 742) {
        EXPECT_EQ(engine.scene()->find("pausepanel"), nullptr) << "not resumed";
      }
      if (i == 760) controls.mouse_button(MouseButton::right, true, 300, 300);
      if (i == 800) controls.mouse_button(MouseButton::right, false, 300, 300);
      // Input first, then update, then the frame, so that the frame already plays with what
      // arrived for it.
      controls.update();
      engine.frame(times[i % 5]);
    }
    // No frame runs between finish and end_state, so the state kept here is the one the file stops
    // at.
    rec->finish();
    ended = app::end_state(engine);
  }
  std::string text = read(file);
  // rfind from position 0 can only match at the very start, so this asks for a prefix.
  EXPECT_EQ(text.rfind("# recorded by prankhouse --record (test)", 0), 0u) << text;
  for (const char* line :
       {"\nseed ", "\nscene scene1\n", "\nkey W down\n", "\nclick 640 569 down\n", "\nmouse 7 -1\n",
        "\nclick 300 300 right up\n", "\nframetime 0.034\n", "\nkey \"Left Shift\" down\n",
        "\nkey Return down\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " missing in\n" << text;
  // The player walked, or the replay proves little.
  ASSERT_GT(ended.size(), 2u);
  // The size check above makes this index valid. The entry has to name the player, so that
  // comparing the two ends covers the player too.
  EXPECT_NE(ended[1].find("@FirstPersonController"), std::string::npos);
  EXPECT_EQ(replay(file), ended);
  // A second replay in the same process would show any state that outlives the first one's world.
  EXPECT_EQ(replay(file), ended);
}

// The bot drives the controllers directly, so its input is expected as "input press" and "input
// look" lines, not as keys and clicks. Its frames all last 1/60 s and are expected as counted
// "frames" lines, where the uneven session above needs "frametime".
TEST(RecordedPlay, AnAutoplayRunReplaysToTheSameEnd) {
  test::TempDir dir;
  fs::path file = dir.path() / "bot.txt";
  std::vector<std::string> ended;
  {
    test::GameWorld world;
    std::string error;
    auto rec = app::Recorder::open(file.string(), *world.engine, error);
    ASSERT_TRUE(rec) << error;
    rec->begin("test", "ready");
    // autoplay_scene loads the scene itself, so the recorder goes in as an argument and there is
    // no separate load to report here.
    app::AutoplayResult r = app::autoplay_scene(*world.engine, "scene2", {}, 1.0 / 60.0, rec.get());
    ASSERT_TRUE(r.done()) << r.summary();
    rec->finish();
    ended = app::end_state(*world.engine);
  }
  std::string text = read(file);
  EXPECT_NE(text.find("\ninput press "), std::string::npos) << text;
  EXPECT_NE(text.find("\ninput look "), std::string::npos) << text;
  EXPECT_NE(text.find("\nframes "), std::string::npos) << text;
  EXPECT_EQ(replay(file), ended);
}

// The flag, end to end: the file checks its own end state when replayed.
TEST(RecordedPlay, TheProgramRecordsAutoplayAndTheReplayChecksTheEnd) {
  test::TempDir dir;
  fs::path file = dir.path() / "bot.txt";
  auto r = test::run_prankhouse(
      {"--headless", "--autoplay", "--scene", "scene1", "--record", file.string()});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  std::string text = read(file);
  // These closing lines let the file judge itself: a replay that ends elsewhere prints "expect
  // failed" and exits with 1.
  EXPECT_NE(text.find("\nexpect position @FirstPersonController "), std::string::npos) << text;
  EXPECT_NE(text.find("\nexpect int complete 1\n"), std::string::npos) << text;
  auto again = test::run_prankhouse({"--headless", "--scenario", file.string()});
  EXPECT_EQ(again.exit_code, 0) << again.out << again.err;
  EXPECT_EQ(again.out.find("expect failed"), std::string::npos) << again.out;
}

TEST(RecordedPlay, AScenarioRunIsRecordedLineByLine) {
  test::TempDir dir;
  fs::path scenario = dir.write("s.txt",
                                "scene smoke\n"
                                "int coins\n"
                                "press addbtn\n"
                                "setstr name \"a b\"\n"
                                "run 0.5\n");
  // A different file from the scenario, which is still being used as input while this one is
  // recorded.
  fs::path file = dir.path() / "rec.txt";
  auto r = test::run_prankhouse(
      {"--headless", "--scenario", scenario.string(), "--record", file.string()});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  std::string text = read(file);
  // The query between "scene" and "press" leaves no gap, and the text with a blank in it is quoted
  // again, or it would replay as two words.
  EXPECT_NE(text.find("\nscene smoke\npress addbtn\nsetstr name \"a b\"\nrun 0.5\n"),
            std::string::npos)
      << text;
  // The line break in the pattern matters: "int coins" may well occur in a closing expectation,
  // followed by its value, but a bare query ends right after the name.
  EXPECT_EQ(text.find("int coins\n"), std::string::npos) << "queries are no input\n" << text;
  auto again = test::run_prankhouse({"--headless", "--scenario", file.string()});
  EXPECT_EQ(again.exit_code, 0) << again.out << again.err;
  // The 1 comes from the recorded press of addbtn, and it is printed although the scenario's own
  // query was dropped.
  EXPECT_NE(again.out.find("int coins = 1"), std::string::npos) << again.out;
}

class InputCommands : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Each call starts the program afresh. The scenarios of one test share the file name s.txt, so a
  // run has to finish before the next text is written.
  test::ProgramResult run(const std::string& scenario) {
    return test::run_prankhouse(
        {"--headless", "--scenario", dir.write("s.txt", scenario).string()});
  }
};

TEST_F(InputCommands, KeysAndClicksActAsTheWindowsDo) {
  // A click without "down" or "up" is a whole click, and the frames after it give the game time to
  // act before the panel is checked. Both panels must be gone before W can walk.
  auto r =
      run("scene scene1\n"
          "run 7.3\n"
          "click 640 569\n"  // the objective panel's OK
          "frames 1\n"
          "expect active objectivepanel 0\n"
          "run 1\n"
          "click 1150 510\n"  // the intro's SKIP
          "frames 2\n"
          "expect active Level1 0\n"
          "key w down\n"
          "run 0.5\n"
          "key W up\n"
          "frames 1\n"
          "position @FirstPersonController\n"
          "key Escape down\n"
          "frames 2\n"
          "expect active pausepanel 1\n");
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  // These are the coordinates of a player who has not moved, so the check is that they do not
  // appear.
  EXPECT_EQ(r.out.find("position @FirstPersonController = 3.00 0.05 -6.00"), std::string::npos)
      << "W did not walk: " << r.out;
}

TEST_F(InputCommands, PlaceSeedClockAndTimescale) {
  // The teacher is switched off before the 30 frames, or she could walk away from where she was
  // put. The clock shows whole seconds and drops the rest: 2.5 s after 10:00:00 it reads 10:00:02.
  // A bare "timescale" is a query and prints the value.
  auto r =
      run("scene scene1\n"
          "place @FirstPersonController 1.5 0.05 -4 90\n"
          "place @TeacherAI -2 0.05 3\n"
          "teacher off\n"
          "frames 30\n"
          "expect position @FirstPersonController 1.50 0.05 -4.00\n"
          "expect position @TeacherAI -2.00 0.05 3.00\n"
          "clock set 2027-01-05T10:00:00Z\n"
          "run 2.5\n"
          "expect clock 2027-01-05T10:00:02Z\n"
          "clock advance 86400\n"
          "expect clock 2027-01-06T10:00:02Z\n"
          "timescale 0.5\n"
          "timescale\n"
          "seed 42\n"
          "expect seed 42\n");
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("timescale = 0.5"), std::string::npos) << r.out;
}

// The fortune wheel draws from the engine's seeded source: the seed command
// gives the spin the --seed flag gives.
TEST_F(InputCommands, TheSeedCommandReseedsTheFortuneWheel) {
  // The ten seconds let the wheel come to rest before the coins are read, since the printed amount
  // is what tells one spin from another.
  const std::string spin =
      "scene Sample\n"
      "setint coins 1000\n"
      "setint ad 1\n"
      "frames 2\n"
      "tap FortuneWheelManager.TurnWheel\n"
      "run 10\n"
      "int coins\n";
  auto with_flag = [&](const std::string& seed, const std::string& scenario) {
    return test::run_prankhouse(
               {"--headless", "--seed", seed, "--scenario", dir.write("s.txt", scenario).string()})
        .out;
  };
  std::string three = with_flag("3", spin), four = with_flag("4", spin);
  // Without a difference here the two comparisons below would hold whatever the seed command did.
  EXPECT_NE(three, four) << "two seeds, one spin: the wheel does not draw from the seed";
  // The flag says 1 both times, so the output of seed 3 can only come from the scenario's first
  // line, which takes over before the scene loads.
  EXPECT_EQ(with_flag("1", "seed 3\n" + spin), three);
  EXPECT_EQ(with_flag("1", "seed 4\n" + spin), four);
}

TEST_F(InputCommands, BadArgumentsNameWhatIsWrong) {
  struct Case {
    const char* line;
    const char* error;
  };
  // The count includes the object's name, so "place" with a name and two numbers has three
  // arguments and needs four. The clock row is well formed but names a day that February does not
  // have.
  const Case cases[] = {
      {"key Blorp down", "key: unknown key \"Blorp\"; the keys are W, A, S, D"},
      {"key W pressed", "key wants down or up"},
      {"mouse 1 x", "mouse wants DX DY"},
      {"click left 10", "click wants X Y in pixels of a 1280x720 view"},
      {"click 10 10 middle", "click wants X Y, then right, then down or up"},
      {"place nobody 1 2 3", "place: no object \"nobody\""},
      {"place @FirstPersonController 1 2", "place takes 4 to 5 argument(s)"},
      {"seed -1", "seed wants a whole number"},
      {"clock set 2027-02-30T10:00:00Z", "clock set wants a UTC time"},
      {"clock back 5", "clock wants set"},
      {"timescale -1", "timescale wants a number from 0 up"},
      {"input spin", "input wants look DX DY, jump or press DES"},
  };
  for (const Case& c : cases) {
    auto r = run(std::string("scene scene1\n") + c.line + "\n");
    // Exit code 2 means a line that could not be carried out; an expectation that fails gives 1.
    EXPECT_EQ(r.exit_code, 2) << c.line;
    EXPECT_NE(r.err.find(std::string("error: line 2: ") + c.error), std::string::npos)
        << c.line << "\n"
        << r.err;
  }
}

}  // namespace
}  // namespace ph

/*
 * Tests the scenario language from its words up to whole runs. The first test calls the word
 * splitter directly; the others start the program on small scenario files and judge it by exit
 * code, output and error text. Those runs keep three results apart: 0 when all went well, 1 when
 * an expectation or a scene check failed, and 2 when a line or the file itself could not be used.
 */
#include <gtest/gtest.h>

#include "app/scenario_words.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace ph {
namespace {

TEST(ScenarioWords, SplitsOnBlanksKeepsQuotedWordsAndDropsComments) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // In quotes, blanks are kept and a backslash makes the next quote or backslash plain text.
  // Outside them a # starts a comment even in the middle of a word, so wall01#comment is wall01.
  // An empty pair of quotes still counts as a word, which is how setstr can store an empty text.
  const Case cases[] = {
      {"  expect int coins 50  ", {"expect", "int", "coins", "50"}},
      {"text msg \"Find  Mouse \\\"Trap\\\" \\\\\" # note",
       {"text", "msg", "Find  Mouse \"Trap\" \\"}},
      {"# only a comment", {}},
      {"setstr Trap \"\"", {"setstr", "Trap", ""}},
      {"active wall01#comment", {"active", "wall01"}},
  };
  for (const auto& c : cases) {
    std::string error;
    auto words = app::split_words(c.line, error);
    // A line with nothing but a comment gives an empty list, not a missing one; no list at all
    // means an error.
    ASSERT_TRUE(words) << c.line;
    std::vector<std::string> texts;
    for (const auto& w : *words) texts.push_back(w.text);
    EXPECT_EQ(texts, c.words) << c.line;
  }
  std::string error;
  EXPECT_FALSE(app::split_words("text \"open", error));
  // quote is the way back: a quote and a backslash each get a backslash in front, so split_words
  // reads the same text again.
  EXPECT_EQ(app::quote("a\"b\\c"), "\"a\\\"b\\\\c\"");
}

class ScenarioProgram : public ::testing::Test {
 protected:
  test::TempDir dir;
  // The whole program runs for each scenario, so these tests see what a user sees at the command
  // line.
  test::ProgramResult run(const std::string& scenario) {
    auto file = dir.write("s.txt", scenario);
    return test::run_prankhouse({"--headless", "--scenario", file.string()});
  }
};

TEST_F(ScenarioProgram, QueriesPrintOneLineEachAndAMismatchFailsAtTheEnd) {
  // The second expectation is wrong on purpose. It prints its failure in place of the result, the
  // later lines still run, and the exit code turns to 1 at the end.
  auto r =
      run("scene smoke\n"
          "int coins\n"
          "expect int coins 3\n"
          "expect text coins \"0\"\n"
          "press addbtn\n"
          "expect int coins 1\n");
  EXPECT_EQ(r.exit_code, 1) << r.err;
  // The whole output is compared, so the scene and press lines must print nothing.
  EXPECT_EQ(r.out,
            "int coins = 0\n"
            "expect failed: line 3: int coins = 0, wanted 3\n"
            "text coins = \"0\"\n"
            "int coins = 1\n");
}

TEST_F(ScenarioProgram, ABadLineStopsAtOnceWithExitCode2) {
  struct Case {
    const char* scenario;
    const char* error;
  };
  // The ../scenes/smoke row would lead to a scene that exists; it is refused for being a path. In
  // the "many" row the wanted value is faulty, not the query.
  const Case cases[] = {
      {"scene smoke\nfly away\nint coins\n", "error: line 2: unknown command \"fly\""},
      {"scene smoke\nrun soon\n", "error: line 2: run wants a number of seconds"},
      {"scene smoke\nexpect int coins\n", "error: line 2: expect int: expected 1 wanted value"},
      {"scene smoke\nexpect int coins many\n", "is not a whole number"},
      {"scene nowhere\n", "error: line 1: cannot load scene \"nowhere\""},
      {"scene ../scenes/smoke\n", "must be a file name in the scene folder"},
      {"int\n", "error: line 1: int takes 1 argument"},
      {"expect press x 1\n", "is not a query"},
      {"active @NoSuchType.field\n", "unknown type \"NoSuchType\""},
      {"scene smoke\ntap nodot\n", "tap wants Type.operation"},
      {"ads maybe\n", "ads wants ready, none, fail or skip"},
      {"tap a.b 1 2\n", "error: line 1: tap takes 1 to 2 argument(s)"},
      {"setint coins\n", "error: line 1: setint takes 2 argument(s)"},
      {"expect\n", "error: line 1: expect needs a query"},
      // Runs that would hang: a frame too short to move the clock, or no end.
      {"frametime 1e-300\n", "error: line 1: frametime wants seconds from 0.0001 to 1"},
      {"frametime 3\n", "frametime wants seconds from 0.0001 to 1"},
      {"run 1e12\n", "run wants a number of seconds from 0 to 86400"},
      {"frames 99999999999\n", "frames wants a whole number from 0 to 5184000"},
  };
  for (const auto& c : cases) {
    auto r = run(c.scenario);
    EXPECT_EQ(r.exit_code, 2) << c.scenario;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.scenario << "\n" << r.err;
    // A bad line has to stop the run before any later query, and a bad wanted value has to be
    // noticed before its own query prints.
    EXPECT_EQ(r.out.find("int coins ="), std::string::npos) << c.scenario;
  }
}

// On Linux a folder can be opened as a file stream and simply yields no lines, so without a check
// of its own it could pass for an empty scenario.
TEST_F(ScenarioProgram, AFolderForAScenarioIsAnError) {
  auto r = test::run_prankhouse({"--headless", "--scenario", dir.path().string()});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("error: scenario file " + dir.path().string() + " is a folder"),
            std::string::npos)
      << r.err;
}

TEST_F(ScenarioProgram, DesignatorsReachScriptFieldsTagsAndMissingObjects) {
  // A name after @ finds the object by its script, and a field after the dot goes on to the object
  // that field refers to. A missing object is no error for a query: exists gives 0 and text gives
  // a dash. Of the two taps only the first counts, so coins end at 5 and not at 11.
  auto r =
      run("scene smoke\n"
          "expect exists @smokescript 1\n"
          "expect active @smokescript.panel 0\n"
          "expect text @smokescript.coinlabel \"0\"\n"
          "expect exists ghost 0\n"
          "expect text ghost -\n"
          "expect exists tagged:Nothing 0\n"
          "run 2.1\n"
          "expect active @smokescript.panel 1\n"
          "tap smokescript.addcoins 5\n"
          "tap smokescript.addcoins 6\n"
          "expect int coins 5\n");
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  // An ignored tap is reported in the output but leaves the exit code at 0.
  EXPECT_NE(r.out.find("tap smokescript.addcoins 6 ignored"), std::string::npos) << r.out;
}

TEST_F(ScenarioProgram, InspectingCommandsRefuseWhatTheyCannotDo) {
  struct Case {
    const char* line;
    const char* error;
    // Rows that need an object from the real stage name their own scene; the rest fall back to
    // this one.
    const char* scene = "smoke";
  };
  // The int is checked both ways: addcoins refuses to run without one, addcoin refuses to take
  // one. A new value must have the kind the field holds, so text for a number and two items for a
  // size of three are both turned away.
  const Case cases[] = {
      {"setfield @TeacherAI TeacherAI.walk_speed fast",
       "setfield TeacherAI.walk_speed: expected a number, got string \"fast\"", "scene1"},
      {"field Table_5B BoxCollider.width", "BoxCollider has no field \"width\"", "scene1"},
      {"setfield Table_5B BoxCollider.size [1, 2]", "expected [x, y, z], got array [1,2]",
       "scene1"},
      {"field coins text", "field wants Type.field, not \"text\""},
      {"field coins NoSuchType.text", "field: unknown type \"NoSuchType\""},
      {"field @smokescript smokescript.nosuch", "smokescript has no field \"nosuch\" (fields: "},
      {"field coins Image.color", "field: \"coins\" has no Image"},
      {"setfield @smokescript smokescript.delay soon",
       "setfield smokescript.delay: expected a number, got string \"soon\""},
      {"setfield @smokescript smokescript.panel nowhere", "no object named \"nowhere\""},
      {"setfield addbtn Image.color [1, 2", "expected \",\" or \"]\" in the list"},
      {"setfield ghost TextLabel.text \"x\"", "setfield: no object \"ghost\""},
      {"setfield coins TextLabel.text", "setfield takes 3 to 64 argument(s)"},
      {"call smokescript", "call wants Type.operation"},
      {"call NoSuchType.go", "call: unknown type \"NoSuchType\""},
      {"call smokescript.fly", "smokescript has no operation \"fly\""},
      {"call AdDisplayService.fly", "AdDisplayService has no operation \"fly\""},
      {"call AdDisplayService.showVideoAd 3", "takes no int"},
      {"call smokescript.addcoins", "call: smokescript.addcoins needs an int"},
      {"call smokescript.addcoin 3", "call: smokescript.addcoin takes no int"},
      {"call smokescript.addcoins many", "call wants a whole number, not \"many\""},
      {"visible", "visible takes 1 argument(s)"},
      {"log a b", "log takes 1 argument(s)"},
      {"pressnow", "pressnow takes 1 argument(s)"},
  };
  for (const auto& c : cases) {
    auto r = run(std::string("scene ") + c.scene + "\n" + c.line + "\nint coins\n");
    EXPECT_EQ(r.exit_code, 2) << c.line;
    EXPECT_NE(r.err.find("error: line 2: "), std::string::npos) << c.line << "\n" << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.line << "\n" << r.err;
    EXPECT_EQ(r.out.find("int coins ="), std::string::npos) << c.line;
  }
}

TEST_F(ScenarioProgram, CallsOnNoLiveScriptAreIgnoredAndLogQueriesCountSinceTheLastOne) {
  // Each log query counts from the one before it. The first moves the mark past the opening load,
  // so the second finds 0, and the scene loaded after that gives the last one its 1.
  auto r =
      run("scene smoke\n"
          "setactive smoke 0\n"
          "call smokescript.addcoin\n"
          "expect int coins 0\n"
          "log \"no such line\"\n"
          "expect log \"loaded scene\" 0\n"
          "scene smoke\n"
          "expect log \"loaded scene smoke\" 1\n");
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  // With its object inactive the script is not live, so the call changes no coins, yet the run
  // goes on and still exits with 0.
  EXPECT_NE(r.out.find("call smokescript.addcoin ignored\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("log \"no such line\" = 0\n"), std::string::npos) << r.out;
}

TEST_F(ScenarioProgram, TheSceneFlagStartsAtASceneOutsideTheBuildList) {
  // The file has no scene line of its own, so the answer depends on the flag having loaded the
  // scene first. A scene outside the build list has index -1.
  auto file = dir.write("s.txt", "expect scenename house_preview index -1\n");
  auto r =
      test::run_prankhouse({"--headless", "--scene", "house_preview", "--scenario", file.string()});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "scene = house_preview index -1\n");
}

TEST(CheckScenes, PassesOnTheGameAndNamesWhatIsBrokenInACopy) {
  auto good = test::run_prankhouse({"--check-scenes"});
  EXPECT_EQ(good.exit_code, 0) << good.out << good.err;
  EXPECT_NE(good.out.find("ok    19 smoke"), std::string::npos) << good.out;

  test::TempDir dir;
  // The fault is planted in a copy, so the game's own scenes stay whole for the other tests.
  std::filesystem::copy(std::string(PH_TEST_DATA_DIR) + "/scenes", dir.path() / "scenes",
                        std::filesystem::copy_options::recursive);
  auto smoke = dir.path() / "scenes" / "smoke.json";
  std::ifstream in(smoke);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto at = text.find("\"panel\": \"panel\"");
  ASSERT_NE(at, std::string::npos);
  // 16 is the length of the text searched for, quotes, colon and blank included. The JSON stays
  // valid, so what breaks is the reference and not the parsing.
  text.replace(at, 16, "\"panel\": \"panle\"");
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // program reads it.
  std::ofstream(smoke) << text;
  auto bad = test::run_prankhouse({"--check-scenes", "--data", dir.path().string()});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.out.find("FAIL  19 smoke"), std::string::npos) << bad.out;
  // The message has to lead to the spot: file, object, script field and the name that was not
  // found.
  EXPECT_NE(bad.out.find("smoke.json: object \"smoke\": smokescript.panel: no object named "
                         "\"panle\""),
            std::string::npos)
      << bad.out;
}

}  // namespace
}  // namespace ph

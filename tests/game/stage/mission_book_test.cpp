// A stage's story file: what a broken one is told, and that the game plays
// what the file says.
#include "game/stage/mission_book.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/build_list.hpp"
#include "engine/scene_files/scene_loader.hpp"
#include "support/game_world.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace ph {
namespace {

using ::testing::HasSubstr;

// Parses a story and returns the problems found, checking on the way that a story comes back
// exactly when there are none. The JSON parser is set to throw and to accept comments, so the text
// must be well-formed JSON; only its content may be wrong. The path given here is the prefix the
// expected messages start with.
std::vector<std::string> problems_of(const std::string& text) {
  std::vector<std::string> errors;
  auto doc = nlohmann::json::parse(text, nullptr, true, true);
  auto story = game::parse_mission(doc, "s/mission.json", 3, errors);
  EXPECT_EQ(story.has_value(), errors.empty());
  return errors;
}

// Wraps the effects in an otherwise valid story, so that a reported problem comes from them. The
// step "one" stands in front to give the tested step index 1, which shows that a message names the
// right step. The text may hold several effects separated by commas.
std::string steps(const std::string& effects) {
  return R"({"targets": [{"names": ["hammer"], "code": "hathora", "keep": "hathi"}],
             "steps": [{"code": "one", "effects": [["hide_button"]]},
                       {"code": "two", "effects": [)" +
         effects + "]}]}";
}

TEST(StageMission, NamesTheFileThePlaceAndWhatWasExpected) {
  struct Case {
    std::string text;
    std::string error;
  };
  // List positions count from 0 and arguments from 1: in ["activate", "pin", "yes"] the wrong
  // value is argument 2 of effects[0]. Places nest for effects inside effects, as in "when
  // argument 3[0] say argument 1". Some expected texts break off inside a list of choices, so a
  // verb or field added further along doesn't break the test.
  const Case cases[] = {
      {steps(R"(["say", "a"], ["jump"])"),
       "s/mission.json: steps[1] \"two\" effects[1]: unknown verb \"jump\" (verbs: hide_button, "},
      {steps(R"(["activate", "pin", "yes"])"),
       "steps[1] \"two\" effects[0] activate argument 2: expected true or false, got string "
       "\"yes\""},
      {steps(R"(["marker"])"), "effects[0] marker: takes 1 argument(s) (true or false), got 0"},
      {steps(R"(["write", "pil", 1.5])"),
       "write argument 2: expected a whole number, got number 1.5"},
      {steps(R"(["activate", "@namk", true])"),
       "activate argument 1: the probe has no field \"namk\" that holds an object (fields: ui, "},
      {steps(R"(["activate", "@ui.T9", true])"),
       "UISCRIPT has no field \"T9\" that holds an object"},
      {steps(R"(["activate", "@door.x", true])"),
       "only the probe's fields ui, Go, type have fields"},
      {steps(R"(["hold", "saltactiv"])"), "hold argument 1: unknown tool flag \"saltactiv\""},
      {steps(R"(["put", "salti"])"), "put argument 1: unknown item \"salti\""},
      {steps(R"(["routine", "namak"])"), "unknown timed effect \"namak\""},
      {steps(R"(["when", "pil", 1, [["say", 3]]])"),
       "effects[0] when argument 3[0] say argument 1: expected a string, got number 3"},
      {R"({"objectiv": "x"})",
       "s/mission.json: story: unknown key \"objectiv\" (expected chain, hint, objective, steps, "
       "targets)"},
      {R"({"targets": [{"names": ["t"], "code": "c", "gate": "nope"}]})",
       "targets[0] gate: unknown tool flag \"nope\""},
      {R"({"targets": [{"names": ["t"], "code": "c", "keep": "hand"}]})",
       "targets[0] keep: expected \"hathi\" or \"Glov\", got \"hand\""},
      {R"({"hint": {"when": "trapactive", "holds": "a", "else": "b"}})",
       "hint: unknown key \"else\""},
      {R"({"steps": [{"code": "a", "effects": []}], "chain": ["a", "b"]})",
       "chain[1]: \"b\" is not a step of this story"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_THAT(problems_of(c.text), ::testing::Contains(HasSubstr(c.error)));
  }
  // Valid references to a probe field and to a field of its ui must pass; without this, a parser
  // that refused every "@" name would satisfy the cases above.
  EXPECT_TRUE(
      problems_of(steps(R"(["activate", "@hathi", false], ["activate", "@ui.T1", true])")).empty());
}

TEST(MissionBook, ReportsUnreadableMissingAndClashingStories) {
  test::TempDir dir;
  BuildList list({"MAINSCREEN", "levelselection", "scene1", "scene2", "scene3"});
  // The comma after "a" makes the closing brace the error. It is the 18th character of the third
  // line, hence the 3:18 expected below.
  dir.write("stories/stage1/mission.json", "{\n  \"steps\": [\n    {\"code\": \"a\",}\n  ]\n}\n");
  dir.write(
      "stories/stage2/mission.json",
      R"({"steps": [{"code": "b", "effects": []}], "targets": [{"names": ["x"], "code": "b"}]})");
  std::vector<std::string> errors;
  game::MissionBook::load(dir.path(), list, errors);
  // Stage 2 is sound, so just two problems may appear: the broken file of stage 1 and the absent
  // one of stage 3. One bad story doesn't keep the others from being examined.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_THAT(errors[0], HasSubstr("stories/stage1/mission.json:3:18: parse error"));
  EXPECT_THAT(errors[1], HasSubstr("stories/stage3/mission.json: no story for stage 3 (scene3)"));

  // Stage 1 now has the same story as stage 2. Target names and step codes must be unique across
  // all stages and not just within one, so the copy gives two clashes, while the empty story of
  // stage 3 gives none.
  dir.write(
      "stories/stage1/mission.json",
      R"({"steps": [{"code": "b", "effects": []}], "targets": [{"names": ["x"], "code": "b"}]})");
  dir.write("stories/stage3/mission.json", "{}");
  errors.clear();
  auto book = game::MissionBook::load(dir.path(), list, errors);
  EXPECT_THAT(errors,
              ::testing::ElementsAre(
                  HasSubstr("the object \"x\" is a target twice"),
                  HasSubstr("stage2/mission.json: the step code \"b\" is used by another")));
  // Index 3 is scene2, after the two menus and scene1. Its story can still be looked up in spite
  // of the clash.
  EXPECT_EQ(book.by_build_index(3)->steps.at(0).stage, 2);
}

TEST(MissionBook, EveryCallerOfAFolderHearsOfItsProblems) {
  test::TempDir dir;
  BuildList list({"MAINSCREEN", "levelselection", "scene1"});
  // The second call names the same folder. If it were answered from a result kept without its
  // problems, that caller would take the stories to be complete.
  for (int call = 0; call < 2; ++call) {
    std::vector<std::string> errors;
    game::use_missions(dir.path(), list, errors);
    EXPECT_THAT(errors, ::testing::ElementsAre(HasSubstr("no story for stage 1 (scene1)")))
        << "call " << call;
  }
}

// A broken story in a copy of the game's data fails the scene check, under
// the scene it belongs to, and stops the game.
TEST(MissionBook, TheSceneCheckListsABrokenStoryUnderItsScene) {
  test::TempDir dir;
  // The story is damaged in a copy, so the test data that other tests read stays as it is.
  std::filesystem::copy(std::string(PH_TEST_DATA_DIR) + "/scenes", dir.path() / "scenes",
                        std::filesystem::copy_options::recursive);
  auto file = dir.path() / "scenes" / "stories" / "stage2" / "mission.json";
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto at = text.find("[\"open_exit\"]");
  // Calling replace with npos would throw, so the test stops here if the shipped story no longer
  // has this effect.
  ASSERT_NE(at, std::string::npos);
  // The 13 characters replaced are the whole of ["open_exit"], with its brackets and quotes.
  text.replace(at, 13, "[\"open_exits\"]");
  // The unnamed stream is closed at the end of this statement, so the text is in the file before
  // the program below reads it.
  std::ofstream(file) << text;
  auto bad = test::run_prankhouse({"--check-scenes", "--data", dir.path().string()});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_THAT(bad.out, HasSubstr("FAIL  3 scene2\n  " + file.string() +
                                 ": steps[1] \"nashta\" effects[4]: unknown verb \"open_exits\""));
  // The check goes on past the broken scene and still reports the next one.
  EXPECT_THAT(bad.out, HasSubstr("ok    4 scene3"));
  // The game itself does not start on it.
  auto run = test::run_prankhouse({"--headless", "--data", dir.path().string()});
  EXPECT_NE(run.exit_code, 0);
  // Both output streams are searched, so the test doesn't depend on which one carries the message.
  EXPECT_THAT(run.err + run.out, HasSubstr("unknown verb \"open_exits\""));
}

}  // namespace
}  // namespace ph

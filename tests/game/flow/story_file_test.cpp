/*
 * Tests how story files, the JSON scripts of a stage's intro and ending, are read, refused and
 * checked against their scene. The first tests hand texts in a temporary folder to
 * game::read_sequence and look at the parsed steps or at the error message. The later ones copy
 * the game's scene data, change one piece of text in the copy, and then load the scene or ask the
 * loader's checker for its problems. An edit has to come before that load or check, since both
 * work from the files on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "game/flow/sequence_file.hpp"
#include "support/game_world.hpp"
#include "support/temp_dir.hpp"

namespace ph {
namespace {

namespace fs = std::filesystem;
using game::SequenceAction;
using game::SequenceObject;

// One text goes through the five top-level lists and opens with a comment line, which plain JSON
// does not allow and the reader must accept.
TEST(StoryFile, ReadsStepsWaitsAndEveryVerbsArguments) {
  test::TempDir dir;
  auto file = dir.write("intro.json", R"(// a comment
    { "steps": [
        { "wait": 0.3 },
        { "do": [{ "sound_on": "self" }, { "play": "@Granny", "state": "Pickup" },
                 { "turn": "chara", "degrees": -90 }], "wait": 2.7 },
        { "do": [{ "face": "chara", "towards": "@Desk" }, { "place": "self", "at": [1, -2.5, 3] },
                 { "open_door": [26, 3.25, 8] }],
          "wait": 0 } ],
      "hand_over": [{ "show": "steps1" }],
      "skip_button": [{ "hide": "plate" }],
      "every_frame": [{ "animator_on": "@Oven" }],
      "key_moments": [{ "at": 3, "visible": ["chara", "@Desk"] }] })");
  std::string error;
  auto s = game::read_sequence(file, error);
  // The tests below look inside the result, so a failed read has to end the test here, with the
  // reader's message.
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->steps.size(), 3u);
  // The comparison is exact: 2.7f and the double 2.7 are different numbers, so a wait kept in
  // double precision would fail.
  EXPECT_EQ(s->steps[1].wait, 2.7f);  // kept as the game's float seconds
  // 0.3 + 2.7 + 0; the float waits do not add up to exactly 3, hence the tolerance.
  EXPECT_NEAR(s->total(), 3.0, 1e-6);
  EXPECT_TRUE(s->steps[0].actions.empty());
  const auto& a = s->steps[1].actions;
  ASSERT_EQ(a.size(), 3u);
  // An object is written in three ways: "self", "@Name" for a scene object looked up by name, and
  // a bare word for a field. The @ only selects the kind and is not kept, so "@Granny" is stored
  // as "Granny".
  EXPECT_EQ(a[0].verb, SequenceAction::Verb::sound_on);
  EXPECT_EQ(a[0].object.kind, SequenceObject::Kind::self);
  EXPECT_EQ(a[1].object.kind, SequenceObject::Kind::named);
  EXPECT_EQ(a[1].object.name, "Granny");
  EXPECT_EQ(a[1].state, "Pickup");
  EXPECT_EQ(a[2].object.kind, SequenceObject::Kind::field);
  EXPECT_EQ(a[2].degrees, -90.f);
  const auto& b = s->steps[2].actions;
  EXPECT_EQ(b[0].towards.name, "Desk");
  // Exact equality is fine here, because 1, -2.5, 3 and the door's 26, 3.25, 8 all have exact
  // float values.
  EXPECT_EQ(b[1].at, (Vec3{1, -2.5f, 3}));
  // open_door takes its position as the verb's own value, yet it ends up in the same member that
  // "place" fills from its "at" key.
  EXPECT_EQ(b[2].verb, SequenceAction::Verb::open_door);
  EXPECT_EQ(b[2].at, (Vec3{26, 3.25f, 8}));
  // at() throws on an empty list, so a section that was not read fails the test rather than
  // reading past the end.
  EXPECT_EQ(s->hand_over.at(0).object.name, "steps1");
  EXPECT_EQ(s->skip_button.at(0).verb, SequenceAction::Verb::hide);
  EXPECT_EQ(s->every_frame.at(0).verb, SequenceAction::Verb::animator_on);
  ASSERT_EQ(s->key_moments.size(), 1u);
  // The moment lies right at the end of the 3 s sequence, which is still allowed; the error table
  // below has one that lies beyond the end.
  EXPECT_EQ(s->key_moments[0].at, 3.0);
  ASSERT_EQ(s->key_moments[0].visible.size(), 2u);
  EXPECT_EQ(s->key_moments[0].visible[0].kind, SequenceObject::Kind::field);
  EXPECT_EQ(s->key_moments[0].visible[1].name, "Desk");
}

// One malformed text with the message it must produce. The first member also becomes the test's
// name, so it has to be unique and made of letters, digits and spaces.
struct BadStory {
  const char* what;
  const char* text;
  std::vector<std::string> expected;  // each must appear in the message
};

class StoryFileErrors : public ::testing::TestWithParam<BadStory> {};

TEST_P(StoryFileErrors, NameTheFilePlaceAndWhatWasExpected) {
  test::TempDir dir;
  // The file is called ending.json in every case, which is why the syntax case can expect
  // "ending.json:2:". The whole path must appear in the message too.
  auto file = dir.write("ending.json", GetParam().text);
  std::string error;
  EXPECT_FALSE(game::read_sequence(file, error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  for (const auto& part : GetParam().expected)
    EXPECT_NE(error.find(part), std::string::npos) << "missing \"" << part << "\" in: " << error;
}

// Each row breaks one rule, and its parts pin down both the place and the expectation. The syntax
// row has its stray comma on the second line, hence ":2:". 1e300 is a valid double but far above
// the largest float, about 3.4e38, so it is refused with "expected a number, got number". The late
// key moment asks for 2.5 s in a scene whose only wait is 2 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoryFileErrors,
    ::testing::Values(
        BadStory{
            "syntax", "{\n  \"steps\": [{ \"wait\": 1, }]\n}", {"ending.json:2:", "parse error"}},
        BadStory{"not an object", "[]", {"expected an object with \"steps\""}},
        BadStory{"unknown top key",
                 R"({"steps": [], "stpes": []})",
                 {"unknown key \"stpes\"", "steps, hand_over"}},
        BadStory{"no steps", R"({"hand_over": []})", {"missing \"steps\""}},
        BadStory{
            "step without wait", R"({"steps": [{"do": []}]})", {"steps[0]", "missing \"wait\""}},
        BadStory{"wait as text",
                 R"({"steps": [{"wait": "2"}]})",
                 {"steps[0].wait", "expected a number, got string"}},
        BadStory{"wait beyond a float",
                 R"({"steps": [{"wait": 1e300}]})",
                 {"steps[0].wait", "expected a number, got number"}},
        BadStory{"negative wait",
                 R"({"steps": [{"wait": -1}]})",
                 {"steps[0].wait", "0 seconds or more"}},
        BadStory{"unknown step key",
                 R"({"steps": [{"wait": 1, "dO": []}]})",
                 {"steps[0]", "unknown key \"dO\""}},
        BadStory{"unknown verb",
                 R"({"steps": [{"wait": 1}, {"do": [{"shwo": "news"}], "wait": 1}]})",
                 {"steps[1].do[0]", "unknown verb \"shwo\"", "show, hide"}},
        BadStory{"two verbs",
                 R"({"steps": [{"do": [{"show": "a", "hide": "b"}], "wait": 1}]})",
                 {"steps[0].do[0]", "one verb per action"}},
        BadStory{"missing argument",
                 R"({"steps": [{"do": [{"play": "chara"}], "wait": 1}]})",
                 {"steps[0].do[0]", "play: missing \"state\""}},
        BadStory{"stray argument",
                 R"({"hand_over": [{"show": "a", "state": "x"}], "steps": []})",
                 {"hand_over[0]", "show: unknown key \"state\""}},
        BadStory{"degrees as text",
                 R"({"steps": [{"do": [{"turn": "chara", "degrees": "90"}], "wait": 1}]})",
                 {"steps[0].do[0].degrees", "expected a number"}},
        BadStory{"short position",
                 R"({"steps": [{"do": [{"place": "self", "at": [1, 2]}], "wait": 1}]})",
                 {"steps[0].do[0].at", "expected [x, y, z]"}},
        BadStory{
            "object as number",
            R"({"every_frame": [{"face": 3, "towards": "target"}], "steps": []})",
            {"every_frame[0].face", "expected an object (\"self\", a field name or \"@Name\")"}},
        BadStory{"door by name",
                 R"({"steps": [{"do": [{"open_door": "door0"}], "wait": 1}]})",
                 {"steps[0].do[0].open_door", "expected [x, y, z]"}},
        BadStory{"key moments not a list",
                 R"({"steps": [], "key_moments": {"at": 0}})",
                 {"key_moments", "expected an array of key moments"}},
        BadStory{"key moment without a time",
                 R"({"steps": [{"wait": 2}], "key_moments": [{"visible": ["chara"]}]})",
                 {"key_moments[0]", "missing \"at\""}},
        BadStory{"key moment after the end",
                 R"({"steps": [{"wait": 2}], "key_moments": [{"at": 2.5, "visible": ["chara"]}]})",
                 {"key_moments[0].at", "from 0 to the scene's length (2"}},
        BadStory{"key moment showing nothing",
                 R"({"steps": [{"wait": 2}], "key_moments": [{"at": 1, "visible": []}]})",
                 {"key_moments[0].visible", "one object or more"}},
        BadStory{"key moment object as number",
                 R"({"steps": [{"wait": 2}], "key_moments": [{"at": 1, "visible": ["a", 7]}]})",
                 {"key_moments[0].visible[1]", "expected an object"}},
        BadStory{
            "key moment stray key",
            R"({"steps": [{"wait": 2}], "key_moments": [{"at": 1, "visible": ["a"], "t": 1}]})",
            {"key_moments[0]", "unknown key \"t\" (a key moment has at, visible)"}},
        BadStory{"actions not a list",
                 R"({"steps": [{"do": {"show": "a"}, "wait": 1}]})",
                 {"steps[0].do", "expected an array of actions"}}),
    [](const auto& param_info) {
      // Spaces are not allowed in test names, so "no steps" becomes "no_steps".
      std::string n = param_info.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

// The game's data folder, copied so a test can edit one story file.
class EditedStories : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copy must be recursive, because the stories lie in folders below scenes. Edits touch
    // only this copy, so the real data stays as it is for other tests.
    fs::copy(fs::path(PH_TEST_DATA_DIR) / "scenes", dir.path() / "scenes",
             fs::copy_options::recursive);
    world.loader = std::make_unique<SceneLoader>(dir.path() / "scenes");
    // The engine makes its scenes through a factory, so it needs the one belonging to the new
    // loader as well; replacing world.loader alone would not tell it about the copy.
    world.engine->set_scene_factory(world.loader->factory());
  }
  fs::path story(const std::string& stage_file) {
    return dir.path() / "scenes" / "stories" / stage_file;
  }
  // Changes the first match only, and the text must match to the space. If it is not found, the
  // failure is recorded and the file is left unwritten. Each call reads the file afresh, so
  // several edits to one file add up.
  void replace(const std::string& stage_file, const std::string& from, const std::string& to) {
    std::ifstream in(story(stage_file));
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    auto at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
    // The text is already in memory when truncation empties the file. The temporary stream closes
    // at the end of this statement, so the next reader finds the complete text.
    std::ofstream(story(stage_file), std::ios::trunc) << s;
  }
  // Returns the checker's messages for one scene, each as its own string. The index is the scene's
  // place in the engine's build list, and no scene has to be loaded into the world first.
  std::vector<std::string> check(const std::string& scene) {
    int index = world.engine->build_list().index_of(scene);
    return world.loader->check(*world.engine, scene, index);
  }
  // Presses the objective's ok and counts the seconds until play starts.
  double intro_seconds() {
    // Needs a loaded scene. The click is made directly, so no frame passes between it and the
    // clock reading. If play never starts, the loop gives up after 40 s and the caller's bound
    // fails.
    world.engine->set_flag("teacher_frozen", true);
    world.run(7.1);
    world.object("ok").get<Button>()->click();
    double pressed = world.engine->time().time();
    while (world.object("Level1").active_self() && world.engine->time().time() - pressed < 40)
      world.frames(1);
    return world.engine->time().time() - pressed;
  }
  // Declared before the world, so it is destroyed after it: the loader that points into this
  // folder goes first.
  test::TempDir dir;
  test::GameWorld world;
};

TEST_F(EditedStories, AnEditToStageTwosFileAloneChangesItsIntro) {
  // Adds one second to the first wait: the intro of 8.8 s becomes 9.8 s with no change to code.
  replace("stage2/intro.json", "{ \"wait\": 0.3 },", "{ \"wait\": 1.3 },");
  ASSERT_TRUE(world.load("scene2"));
  EXPECT_NEAR(intro_seconds(), 9.8, 1.0 / 60 + 1e-6);
}

TEST_F(EditedStories, TheCheckerNamesStoryFieldsAndObjectsTheSceneLacks) {
  // Four mistakes that parse without error and can only be found against the scene: an unknown
  // field in a step, a name no object has, a field the skip button lacks, and a misspelt field in
  // the ending.
  replace("stage2/intro.json", "{\"hide\": \"plate1\"}", "{\"hide\": \"plate9\"}");
  replace("stage2/intro.json", "{\"path_on\": \"@OverpoweredGranny\"}",
          "{\"path_on\": \"@Nobody\"}");
  replace("stage2/intro.json", "{\"show\": \"plate\"}", "{\"show\": \"Enemy\"}");
  replace("stage2/ending.json", "{\"sound_on\": \"eatsound\"}", "{\"sound_on\": \"eatsoud\"}");
  auto problems = check("scene2");
  // The order of the problems is left open: a part may turn up in any of them.
  auto has = [&](const std::string& part) {
    for (const auto& p : problems)
      if (p.find(part) != std::string::npos) return true;
    return false;
  };
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  EXPECT_TRUE(has("intro.json: steps[3].do[2]: level2animation has no field \"plate9\"")) << all;
  EXPECT_TRUE(has("intro.json: steps[1].do[0]: level2animation looks up \"Nobody\" by name"))
      << all;
  // The skip button's actions name the skip button's own fields.
  EXPECT_TRUE(
      has("intro.json: skip_button[0]: skipaniml2 has no field \"Enemy\" (fields: skip, plate)"))
      << all;
  EXPECT_TRUE(has("ending.json: steps[3].do[0]: level2khatamanimation has no field \"eatsoud\""))
      << all;
  // The exact count matters as much as the texts: one problem for each edit, and none from the
  // stories' untouched lines.
  EXPECT_EQ(problems.size(), 4u) << all;
}

TEST_F(EditedStories, TheCheckerKeepsDoorsOutOfIntrosAndNamesKeyMomentObjectsTheSceneLacks) {
  // The wait stays at 0.3, so only the action is new. The verb itself is well formed; what is
  // wrong is its place in an intro, and that is the checker's business, not the reader's.
  replace("stage2/intro.json", "{ \"wait\": 0.3 },",
          "{ \"do\": [{\"open_door\": [11, 0, 2.25]}], \"wait\": 0.3 },");
  // Places in messages count from 0, so key_moments[2].visible[1] is the second object of the
  // third key moment.
  replace("stage2/ending.json", "\"visible\": [\"chara\", \"toast\"]",
          "\"visible\": [\"chara\", \"@Nobody\"]");
  auto problems = check("scene2");
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  ASSERT_EQ(problems.size(), 2u) << all;
  EXPECT_NE(all.find("intro.json: steps[0].do[0]: open_door: only an ending opens doors"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("ending.json: key_moments[2].visible[1]: level2khatamanimation looks up "
                     "\"Nobody\" by name"),
            std::string::npos)
      << all;
}

TEST_F(EditedStories, AnUnreadableStoryIsACheckProblemAndPlayStillStarts) {
  // A number between the key and its colon breaks the JSON itself. The checker then reports just
  // the parse error, with no further problems about fields or objects.
  replace("stage12/intro.json", "\"steps\"", "\"steps\" 5");
  auto problems = check("scene12");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("stage12/intro.json:"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("parse error"), std::string::npos) << problems[0];
  // The load has to succeed despite the bad story. Stage 12's intro normally lasts 5 s, so a limit
  // of two frames can only be met if no wait is played.
  ASSERT_TRUE(world.load("scene12"));
  EXPECT_LE(intro_seconds(), 2.0 / 60);  // handed over at once, not stranded in the intro
  EXPECT_TRUE(world.object("Enemy").active_in_scene());
}

}  // namespace
}  // namespace ph

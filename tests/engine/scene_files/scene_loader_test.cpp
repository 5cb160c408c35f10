/*
 * Runs the scene loader on small JSON files written to a temporary folder and checks the objects,
 * field values and button bindings it builds, or the errors it gives instead. A probe script with
 * bindable fields and operations is registered once and serves as the target of most cases. The
 * fixture's load helper writes the text as the scene file and loads it, while included pieces must
 * be written beforehand. Further tests cover writing fields back to JSON, limits on nesting and
 * file size, the check for names that scripts look up, and the build list.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/core/scene.hpp"
#include "engine/scene_files/json_file.hpp"
#include "engine/scene_files/scene_loader.hpp"
#include "engine/scene_files/scene_refs.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "support/temp_dir.hpp"

namespace ph {
namespace {

// A script with one field of every kind the loader binds.
class loaderprobe : public Script {
  PH_COMPONENT(loaderprobe)
 public:
  bool flag = false;
  std::int32_t count = 0;
  float delay = 0.1f;
  std::string text;
  Vec3 spot;
  SceneObject* target = nullptr;
  Image* picture = nullptr;
  std::vector<SceneObject*> list;
  // Shared by both operations: press adds one, pick stores its argument. It is not described as a
  // field below, so a scene file cannot set it.
  int pressed = 0;
  void press() { ++pressed; }
  void pick(int i) { pressed = i; }
};

// The strings here are the names scene files must use, and error messages quote them. The last two
// entries bind nothing: they declare an object name and a tag the script looks up, which the
// loader's check then demands of a scene.
PH_DESCRIBE_TYPE(loaderprobe) {
  t.field("flag", &loaderprobe::flag);
  t.field("count", &loaderprobe::count);
  t.field("delay", &loaderprobe::delay);
  t.field("text", &loaderprobe::text);
  t.field("spot", &loaderprobe::spot);
  t.field("target", &loaderprobe::target);
  t.field("picture", &loaderprobe::picture);
  t.field("list", &loaderprobe::list);
  t.op("press", &loaderprobe::press);
  t.op("pick", &loaderprobe::pick);
  t.finds("pause");
  t.finds_tagged("Player");
}

// The probe joins the types the test program registered, once.
bool add_probe_type() {
  // A static local is initialised once per process, so the registration runs a single time
  // although the fixture is constructed anew for each test.
  static const bool added = [] {
    PH_ADD_TYPE(TypeRegistry::instance(), loaderprobe);
    return true;
  }();
  return added;
}

class SceneLoaderTest : public ::testing::Test {
 protected:
  SceneLoaderTest() { add_probe_type(); }
  // The folder is declared before the loader because the loader's initialiser asks it for its
  // path; members are built in this order and destroyed in reverse.
  test::TempDir dir;
  Engine engine{SettingsStore::in_memory()};
  SceneLoader loader{dir.path()};

  // Each call overwrites the same scene file, so one test can load several texts in turn. Errors
  // go into the caller's list, which this does not clear.
  std::unique_ptr<Scene> load(const std::string& text, std::vector<std::string>& errors) {
    dir.write("s.json", text);
    return loader.load(engine, "s", 3, errors);
  }
};

TEST_F(SceneLoaderTest, BuildsObjectsFieldsIncludesPatchesAndBindings) {
  // The button starts inactive and not interactable, so the patch in the scene has something
  // visible to change. Its click handler names an object that exists only in the including scene,
  // so bindings must be resolved across files.
  dir.write("pieces/hud.json", R"({
    "objects": [ { "name": "hud", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "ok", "active": false, "components": [
        { "type": "Image", "color": [255, 0, 0] },
        { "type": "Button", "interactable": false,
          "on_click": [ { "object": "logic", "script": "loaderprobe", "operation": "pick", "int": 7 } ] } ] } ] } ]
  })");
  std::vector<std::string> errors;
  auto scene = load(R"(
    // comments are allowed
    { "objects": [
        { "include": "pieces/hud.json" },
        { "name": "logic", "position": [1, 2, 3], "components": [
          { "type": "loaderprobe", "flag": true, "count": -4, "delay": 0.25, "text": " Run ",
            "spot": [1, 0, -1], "target": "hud/ok", "picture": "ok#Image",
            "list": ["hud", null, "ok"] } ] } ],
      "patch": [ { "object": "ok", "active": true, "tag": "Collectable",
                   "components": [ { "type": "Button", "interactable": true } ] } ] })",
                    errors);
  ASSERT_TRUE(scene) << (errors.empty() ? "" : errors.front());
  SceneObject* ok = scene->find_any("ok");
  SceneObject* logic = scene->find_any("logic");
  auto* probe = logic->get<loaderprobe>();
  ASSERT_TRUE(probe);
  EXPECT_TRUE(probe->flag);
  EXPECT_EQ(probe->count, -4);
  EXPECT_FLOAT_EQ(probe->delay, 0.25f);
  EXPECT_EQ(probe->text, " Run ");
  // The scene reaches this object by the path "hud/ok" here and by the bare name "ok" in the list;
  // both work because only one object has that name.
  EXPECT_EQ(probe->target, ok);
  EXPECT_EQ(probe->picture, ok->get<Image>());
  ASSERT_EQ(probe->list.size(), 3u);
  // A null in the file keeps its slot as a null pointer, so the later entries do not shift.
  EXPECT_EQ(probe->list[1], nullptr);
  EXPECT_EQ(logic->position(), Vec3(1, 2, 3));
  // The piece says false and the patch says true, so the patch must be applied over the included
  // object.
  EXPECT_TRUE(ok->active_self());
  EXPECT_EQ(ok->tag(), "Collectable");
  auto* button = ok->get<Button>();
  EXPECT_TRUE(button->interactable);
  // Only the ownership of the scene changes hands; the button and probe pointers taken above are
  // still used afterwards.
  engine.set_scene(std::move(scene));
  ASSERT_TRUE(button->pressable());
  button->click();
  // The 7 is the binding's "int" passed to pick. Had press been called instead, the count would be
  // 1.
  EXPECT_EQ(probe->pressed, 7);
}

struct BadCase {
  const char* what;
  const char* text;
  std::vector<const char*> expect;  // each must appear in one error line
};

// Takes the parameter interface alone rather than TestWithParam, which would bring in a second
// Test base beside the fixture's.
class SceneLoaderErrors : public SceneLoaderTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SceneLoaderErrors, NameTheFileObjectFieldAndWhatWasExpected) {
  std::vector<std::string> errors;
  auto scene = load(GetParam().text, errors);
  EXPECT_FALSE(scene);
  ASSERT_FALSE(errors.empty());
  // The errors are joined before searching, so the expected fragments may come from different
  // lines. The scene file's name must turn up too, even when the fault concerns an included file.
  std::string all;
  for (const auto& e : errors) all += e + "\n";
  for (const char* part : GetParam().expect) EXPECT_NE(all.find(part), std::string::npos) << all;
  EXPECT_NE(all.find("s.json"), std::string::npos) << all;
}

// The number cases fail at different stages. 1e400 does not fit a double, so it is reported with a
// file line; -1e300 does, but not a float, so the field is named instead. 3000000000 exceeds the
// 32-bit maximum of 2147483647. A position of 1e38 would fit a float and is still refused, so
// positions have a tighter limit. In the nested scales each number is acceptable alone, but c's y
// scale multiplies to 1000 x 1000 x 1000, or 1e9, in the world.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneLoaderErrors,
    ::testing::Values(
        BadCase{"syntax",
                "{ \"objects\": [ { \"name\": \"a\" } \n ,, ] }",
                {"s.json:2:", "parse error"}},
        BadCase{"unknown type",
                R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
                {"object \"a\"", "unknown component or script type \"Nope\""}},
        BadCase{
            "unknown field",
            R"({"objects": [{"name": "a", "components": [{"type": "loaderprobe", "colour": 1}]}]})",
            {"object \"a\"", "loaderprobe: unknown field \"colour\"", "flag, count"}},
        BadCase{
            "wrong value",
            R"({"objects": [{"name": "a", "components": [{"type": "loaderprobe", "count": "3"}]}]})",
            {"loaderprobe.count", "expected a whole number, got string"}},
        BadCase{
            "int range",
            R"({"objects": [{"name": "a", "components": [{"type": "loaderprobe", "count": 3000000000}]}]})",
            {"loaderprobe.count", "outside the 32-bit range"}},
        BadCase{
            "missing reference",
            R"({"objects": [{"name": "a", "components": [{"type": "loaderprobe", "target": "ghost"}]}]})",
            {"loaderprobe.target", "no object named \"ghost\""}},
        BadCase{"ambiguous reference",
                R"({"objects": [{"name": "d"}, {"name": "d"},
                   {"name": "a", "components": [{"type": "loaderprobe", "target": "d"}]}]})",
                {"loaderprobe.target", "\"d\" names 2 objects"}},
        BadCase{
            "wrong component",
            R"({"objects": [{"name": "a", "components": [{"type": "loaderprobe", "picture": "a#Image"}]}]})",
            {"loaderprobe.picture", "has no Image"}},
        BadCase{
            "array element",
            R"({"objects": [{"name": "a", "components": [{"type": "loaderprobe", "list": ["a", 4]}]}]})",
            {"loaderprobe.list: [1]"}},
        BadCase{"binding operation",
                R"({"objects": [{"name": "a", "components": [{"type": "loaderprobe"},
                   {"type": "Button", "on_click": [{"object": "a", "script": "loaderprobe", "operation": "fly"}]}]}]})",
                {"Button.on_click: [0]", "loaderprobe has no operation \"fly\""}},
        BadCase{"binding int",
                R"({"objects": [{"name": "a", "components": [{"type": "loaderprobe"},
                   {"type": "Button", "on_click": [{"object": "a", "script": "loaderprobe", "operation": "pick"}]}]}]})",
                {"needs an \"int\""}},
        BadCase{"binding target",
                R"({"objects": [{"name": "a"}, {"name": "b", "components": [{"type": "loaderprobe"},
                   {"type": "Button", "on_click": [{"object": "a", "script": "loaderprobe", "operation": "press"}]}]}]})",
                {"object \"a\" has no loaderprobe"}},
        BadCase{
            "beyond a double",
            R"({"objects": [{"name": "a", "components": [{"type": "loaderprobe", "delay": 1e400}]}]})",
            {"s.json:1:", "number 1e400 is out of range"}},
        BadCase{
            "beyond a float",
            R"({"objects": [{"name": "a", "components": [{"type": "loaderprobe", "delay": -1e300}]}]})",
            {"object \"a\"", "loaderprobe.delay", "out of range"}},
        BadCase{"far position",
                R"({"objects": [{"name": "a", "position": [0, 1e38, 0]}]})",
                {"object \"a\"", "position: number", "out of range"}},
        BadCase{"huge scale",
                R"({"objects": [{"name": "a", "scale": 1e39}]})",
                {"object \"a\"", "scale: number", "out of range"}},
        BadCase{
            "far vector field",
            R"({"objects": [{"name": "a", "components": [{"type": "loaderprobe", "spot": [1e39, 0, 0]}]}]})",
            {"loaderprobe.spot", "out of range"}},
        BadCase{
            "scales multiply",
            R"({"objects": [{"name": "a", "scale": 1000, "children": [{"name": "b", "scale": 1000,
                   "children": [{"name": "c", "scale": [1, 1000, 1], "position": [0, 1, 0]}]}]}]})",
            {"object \"a/b/c\"", "in the world", "out of range"}},
        BadCase{"no name", R"({"objects": [{"tag": "x"}]})", {"needs a \"name\""}},
        BadCase{"bad key",
                R"({"objects": [{"name": "a", "activ": true}]})",
                {"object \"a\"", "unknown key \"activ\""}},
        BadCase{"missing include",
                R"({"include": "pieces/none.json"})",
                {"none.json", "cannot be read"}},
        BadCase{"include escapes",
                R"({"include": "../secret.json"})",
                {"must stay inside the scene folder"}},
        BadCase{"self include", R"({"include": "s.json"})", {"includes itself"}},
        BadCase{"patch target",
                R"({"patch": [{"object": "ghost", "active": false}]})",
                {"patch: no object named \"ghost\""}},
        BadCase{"patch component",
                R"({"objects": [{"name": "a"}],
                   "patch": [{"object": "a", "components": [{"type": "Image", "color": [1, 2, 3]}]}]})",
                {"object \"a\"", "has no Image to change"}}));

TEST_F(SceneLoaderTest, FieldsWriteBackAsTheFileSpellsThemAndReadBackTheSame) {
  std::vector<std::string> errors;
  // Two objects are called "ok" on purpose, so a bare name cannot identify the one under the hud
  // and references to it must be written as paths.
  auto scene = load(R"({ "objects": [
      { "name": "hud", "children": [ { "name": "ok", "components": [
        { "type": "Image", "color": [255, 0, 0] },
        { "type": "Button", "on_click": [
          { "object": "logic", "script": "loaderprobe", "operation": "pick", "int": 7 } ] } ] } ] },
      { "name": "box", "children": [ { "name": "ok" } ] },
      { "name": "logic", "components": [
        { "type": "loaderprobe", "flag": true, "count": -4, "delay": 0.25, "text": "Run",
          "spot": [1, 0, -1.5], "target": "hud/ok", "picture": "hud/ok#Image",
          "list": ["hud", null] } ] } ] })",
                    errors);
  ASSERT_TRUE(scene) << (errors.empty() ? "" : errors.front());
  const TypeInfo* probe = TypeRegistry::instance().find("loaderprobe");
  Component& logic = *scene->find_any("logic")->get("loaderprobe");
  // Reached through its parent, because the name alone would not say which "ok" is meant; this is
  // the one with the Image and the Button.
  SceneObject& ok = *scene->find_any("hud")->children().front();
  struct Case {
    Component* component;
    const TypeInfo* type;
    const char* field;
    const char* spelling;
  };
  // The spellings are compared as exact text. 0.25 and -1.5 are exact in binary, so no rounding
  // digits appear. A colour read from three numbers comes back with a fourth, 255, and the
  // binding's keys come out in alphabetical order because the JSON library sorts them.
  const Case cases[] = {
      {&logic, probe, "flag", "true"},
      {&logic, probe, "count", "-4"},
      {&logic, probe, "delay", "0.25"},
      {&logic, probe, "text", "\"Run\""},
      {&logic, probe, "spot", "[1.0,0.0,-1.5]"},
      // "ok" names two objects, so the reference is a path.
      {&logic, probe, "target", "\"hud/ok\""},
      {&logic, probe, "picture", "\"hud/ok#Image\""},
      {&logic, probe, "list", "[\"hud\",null]"},
      {ok.get("Image"), TypeRegistry::instance().find("Image"), "color", "[255,0,0,255]"},
      {ok.get("Button"), TypeRegistry::instance().find("Button"), "on_click",
       R"([{"int":7,"object":"logic","operation":"pick","script":"loaderprobe"}])"},
  };
  // Setting a field needs this to turn names and paths back into objects of the scene.
  SceneRefResolver refs(*scene);
  for (const auto& c : cases) {
    const FieldInfo* f = c.type->field(c.field);
    ASSERT_TRUE(f && f->get) << c.field;
    nlohmann::json written = f->get(*c.component);
    EXPECT_EQ(written.dump(), c.spelling) << c.field;
    // An empty string means the value was accepted; anything else is the message. The value is
    // then read again to show that writing and setting lose nothing.
    EXPECT_EQ(f->set(*c.component, written, refs), "") << c.field;
    EXPECT_EQ(f->get(*c.component), written) << c.field;
  }
  // Set as a scene file would: a wrong kind of value is refused with what was wanted.
  const FieldInfo* count = probe->field("count");
  EXPECT_EQ(count->set(logic, nlohmann::json("many"), refs),
            "expected a whole number, got string \"many\"");
  // The message must carry the ambiguity, as the bare name fits the objects under both the hud and
  // the box.
  EXPECT_NE(probe->field("target")->set(logic, nlohmann::json("ok"), refs).find("names 2 objects"),
            std::string::npos);
}

TEST_F(SceneLoaderTest, DeepNestingIsAnErrorNotACrash) {
  // Five levels of the scene's own (brackets in strings and comments do not
  // count), then the list's.
  const std::string head =
      "{\"objects\": [{\"name\": \"a[[\", // [[[\n"
      "\"components\": [{\"type\": \"loaderprobe\", \"flag\": ";
  std::vector<std::string> errors;
  // The brackets are balanced, so depth is the only thing wrong with this text.
  EXPECT_FALSE(load(head + std::string(100000, '[') + std::string(100000, ']') + "}]}]}", errors));
  ASSERT_EQ(errors.size(), 1u);
  // The size less the newline's position is the one-based column of the first added bracket, and
  // 59 more gives the sixtieth. Five levels are already open there: the scene, its object list,
  // the object, its component list and the component. The sixtieth bracket therefore opens level
  // 65, the first past the limit of 64.
  std::size_t column = head.size() - head.find('\n') + 59;
  EXPECT_NE(errors[0].find("s.json:2:" + std::to_string(column) + ": "), std::string::npos)
      << errors[0];
  EXPECT_NE(errors[0].find("nest deeper than 64"), std::string::npos) << errors[0];
  // At the limit it parses, and the field says what it wanted.
  errors.clear();
  // Five levels and 59 brackets make exactly 64, so the parser lets the text through and the
  // complaint comes from the flag field, which was given a list.
  load(head + std::string(59, '[') + "true" + std::string(59, ']') + "}]}]}", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("loaderprobe.flag: expected true or false"), std::string::npos)
      << errors[0];
}

// Includes read only regular files inside the scene folder, each of a
// bounded size: a pipe, a device or a link out of the folder is refused
// before it is opened.
TEST_F(SceneLoaderTest, IncludesReadOnlyBoundedRegularFilesInsideTheFolder) {
  namespace fs = std::filesystem;
  test::TempDir outside;
  auto secret = outside.write("secret.json", R"({"objects": [{"name": "stolen"}]})");
  fs::create_directories(dir.path() / "pieces");
  // Opening a pipe for reading waits for a writer, and none ever comes here, so a loader that
  // opened it would hang the test instead of failing it.
  ASSERT_EQ(mkfifo((dir.path() / "pieces/pipe.json").c_str(), 0600), 0);
  // Reading this device never reaches an end, so its size cannot be learnt by reading it through.
  fs::create_symlink("/dev/zero", dir.path() / "pieces/zero.json");
  fs::create_symlink(secret, dir.path() / "pieces/link.json");
  // Here a folder is the link, so the path "out/secret.json" looks as if it lies inside until the
  // link is resolved.
  fs::create_symlink(outside.path(), dir.path() / "out");
  // The filler alone is as long as the limit, so the JSON around it takes the file just over.
  dir.write("pieces/big.json",
            "{\"objects\": [], \"x\": \"" + std::string(kMaxDataFileBytes, 'x') + "\"}");
  dir.write("pieces/fine.json", R"({"objects": [{"name": "fine"}]})");
  // A relative link target is resolved from the link's own folder, so this leads to
  // pieces/fine.json.
  fs::create_symlink("fine.json", dir.path() / "pieces/inner_link.json");
  struct Case {
    const char* include;
    const char* expect;
  };
  for (const Case& c :
       {Case{"pieces/pipe.json", "not a regular file"},
        Case{"pieces/zero.json", "(it links to /dev/zero)"}, Case{"pieces", "not a regular file"},
        Case{"pieces/link.json", "must stay inside the scene folder (it links to"},
        Case{"out/secret.json", "must stay inside the scene folder (it links to"},
        Case{"pieces/big.json", "data files hold at most"}}) {
    std::vector<std::string> errors;
    EXPECT_FALSE(load(std::string(R"({"include": ")") + c.include + "\"}", errors)) << c.include;
    // Exactly one error is wanted, so a refused include must not set off further complaints.
    ASSERT_EQ(errors.size(), 1u) << c.include;
    EXPECT_NE(errors[0].find(c.expect), std::string::npos) << errors[0];
  }
  // A link that stays inside is followed.
  std::vector<std::string> errors;
  auto scene = load(R"({"include": "pieces/inner_link.json"})", errors);
  ASSERT_TRUE(scene) << errors.front();
  EXPECT_TRUE(scene->find_any("fine"));
}

TEST_F(SceneLoaderTest, AllIncludesOfOneSceneReadABoundedTotal) {
  // The padding sits in a comment, so the JSON itself stays tiny. With the 19 characters before
  // the filler and the newline after it, the file ends 80 bytes under the limit for a single file,
  // so only the total can be at fault.
  dir.write("pieces/big.json",
            "{\"objects\": []}\n// " + std::string(kMaxDataFileBytes - 100, 'x') + "\n");
  std::string text = R"({"include": [)";
  // The same file is listed twelve times, so repeats must count towards the total each time they
  // are read.
  for (int i = 0; i < 12; ++i) text += std::string(i ? "," : "") + "\"pieces/big.json\"";
  std::vector<std::string> errors;
  EXPECT_FALSE(load(text + "]}", errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("the scene and its includes read more than"), std::string::npos)
      << errors.back();
}

TEST_F(SceneLoaderTest, CheckListsObjectsAndTagsThatScriptsLookUp) {
  dir.write("s.json", R"({"objects": [{"name": "a", "components": [{"type": "loaderprobe"}]}]})");
  // Here the file is written directly and checked rather than loaded. The scene is valid, and the
  // two problems are just the lookups the probe declares: the object name first, then the tag.
  auto problems = loader.check(engine, "s", 3);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("loaderprobe looks up \"pause\" by name"), std::string::npos);
  EXPECT_NE(problems[1].find("the tag \"Player\""), std::string::npos);
  // An inactive object satisfies the lookup by name, and the tag may sit on an object of another
  // name.
  dir.write("s.json", R"({"objects": [{"name": "a", "components": [{"type": "loaderprobe"}]},
                                      {"name": "pause", "active": false},
                                      {"name": "boy", "tag": "Player"}]})");
  EXPECT_TRUE(loader.check(engine, "s", 3).empty());
}

TEST(BuildListFile, ReservedSlotsKeepIndicesAndDuplicatesAreRefused) {
  test::TempDir dir;
  BuildList list;
  std::vector<std::string> errors;
  auto file = dir.write("b.json", R"({"scenes": [null, "menu", null, "scene1"]})");
  ASSERT_TRUE(load_build_list(file, list, errors));
  // Each null takes up an index: "menu" is 1 and "scene1" is 3. Asking for a reserved slot's name
  // gives nothing, and the first scene is the first slot that has a name.
  EXPECT_EQ(list.index_of("scene1"), 3);
  EXPECT_EQ(list.name_at(2), std::nullopt);
  EXPECT_EQ(list.first(), "menu");
  file = dir.write("b.json", R"({"scenes": ["a", "a", 3]})");
  EXPECT_FALSE(load_build_list(file, list, errors));
  // One error is for the repeated "a" and one for the 3, which is neither a name nor null, so
  // reading goes on after the first fault.
  EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
}  // namespace ph

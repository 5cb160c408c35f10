// The stage-card generator: one card description, numbered, placed in turn
// in its columns and pages, tinted and opened as the request says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/scene_files/scene_loader.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text_label.hpp"
#include "support/temp_dir.hpp"

namespace ph {
namespace {

// A fragment without outer braces, to be joined to the other keys of a request. A placeholder that
// fills its whole string can become a number, a colour or a bool, as "{x}", "{tint}" and "{open}"
// do, while one inside a longer string is put in as text.
const char* kCard = R"("card": { "name": "LOCK{n}", "position": [0, "{y}", 0],
  "components": [ { "type": "RectTransform", "offset": ["{x}", 0] } ],
  "children": [ { "name": "card{n}",
    "components": [ { "type": "Image", "color": "{tint}", "sprite": "stage{n}" },
                    { "type": "Button", "interactable": "{open}",
                      "on_click": [ { "object": "host", "script": "smokescript",
                                      "operation": "addcoins", "int": "{n}" } ] } ] },
    { "name": "label{n}", "components": [ { "type": "TextLabel", "text": "STAGE {n}" } ] } ] })";

// The request is pasted in behind the "generate" key, so it has to be a list of members without
// braces. On failure the result is null and the reasons are in errors. The host object is there
// for the cards' on_click to refer to.
std::unique_ptr<Scene> load(const test::TempDir& dir, const std::string& request,
                            std::vector<std::string>& errors, Engine& engine) {
  dir.write("s.json", std::string(R"({ "objects": [
    { "name": "host", "components": [ { "type": "smokescript" } ] },
    { "name": "cards", "children": [ { "generate": "stage_cards", )") +
                          request + " } ] } ] }");
  return SceneLoader(dir.path()).load(engine, "s", 0, errors);
}

// With two columns, cards 1 and 2 fill the first page at y -20, and cards 3 and 4 go on the next
// at 588. Tints are taken by card number modulo three: card 1 gets the second tint, red 4, and
// card 3 wraps round to the first, red 1.
TEST(StageCards, NumbersPlacesTintsAndOpensEachCard) {
  test::TempDir dir;
  Engine engine(SettingsStore::in_memory());
  std::vector<std::string> errors;
  auto scene = load(dir,
                    R"("count": 4, "columns": [-100, 100], "page_y": [-20, 588],
                       "tints": [[1, 2, 3], [4, 5, 6], [7, 8, 9]], "open": [1, 4], )" +
                        std::string(kCard),
                    errors, engine);
  ASSERT_TRUE(scene) << (errors.empty() ? "" : errors.front());
  struct Case {
    int n;
    float x, y;
    int red;
    bool open;
  };
  const Case cases[] = {{1, -100, -20, 4, true},
                        {2, 100, -20, 7, false},
                        {3, -100, 588, 1, false},
                        {4, 100, 588, 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const std::string n = std::to_string(c.n);
    SceneObject* lock = scene->find_any("LOCK" + n);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->parent(), scene->find_any("cards"));
    EXPECT_FLOAT_EQ(lock->local_position().y, c.y);
    EXPECT_FLOAT_EQ(lock->get<RectTransform>()->offset.x, c.x);
    SceneObject* card = scene->find_any("card" + n);
    EXPECT_EQ(card->get<Image>()->sprite, "stage" + n);
    // Tints are written in the range 0 to 255 but held as 0 to 1, so the value is scaled back for
    // comparison.
    EXPECT_NEAR(card->get<Image>()->color.r * 255, c.red, 0.01);
    EXPECT_EQ(card->get<Button>()->interactable, c.open);
    ASSERT_EQ(card->get<Button>()->on_click.size(), 1u);
    // The "{n}" in the click entry has become a whole number, so each card passes its own.
    EXPECT_EQ(card->get<Button>()->on_click[0].arg, c.n);
    EXPECT_EQ(scene->find_any("label" + n)->get<TextLabel>()->text, "STAGE " + n);
  }
  // The numbering ends at the count, so there is no fifth card.
  EXPECT_FALSE(scene->find_any("LOCK5"));
}

// A bad request gives no scene at all. The expected words need only occur within one of the
// messages, so further complaints about the same request do not matter.
TEST(StageCards, ABadRequestNamesWhatIsWrong) {
  const std::pair<std::string, std::string> cases[] = {
      {R"("count": 0)", "generate stage_cards: count: expected a whole number above 0"},
      // Cards until memory runs out.
      {R"("count": 2000000000)", "count: expected a whole number above 0 (at most 1000)"},
      {R"("count": 2, "columns": [0], "page_y": [1], "tints": [[0, 0, 0]], "open": [])",
       "page_y: expected [first page, later pages]"},
      {R"("count": 2, "colums": [0])", "unknown key \"colums\""},
  };
  for (const auto& [request, error] : cases) {
    SCOPED_TRACE(request);
    test::TempDir dir;
    Engine engine(SettingsStore::in_memory());
    std::vector<std::string> errors;
    EXPECT_FALSE(load(dir, request, errors, engine));
    EXPECT_THAT(errors, ::testing::Contains(::testing::HasSubstr(error)));
  }
}

}  // namespace
}  // namespace ph

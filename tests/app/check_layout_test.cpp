// The layout check on a small canvas of its own: what counts as an overlap.
#include "app/check_layout.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text_label.hpp"
#include "engine/ui/ui_layout.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"

namespace ph {
namespace {

class CheckLayout : public ::testing::Test {
 protected:
  SceneObject& label(const char* name, SceneObject* parent, Vec2 offset, Vec2 size = {200, 50}) {
    SceneObject& o = world.scene().create(name, parent);
    auto& rt = o.add<RectTransform>();
    rt.offset = offset;
    rt.size = size;
    o.add<TextLabel>().text = name;
    return o;
  }
  std::vector<std::string> overlaps(int w = 1280, int h = 720) {
    return app::layout_overlaps(world.scene(), UiLayout(w, h));
  }
  test::TestWorld world;
  SceneObject& canvas = [this]() -> SceneObject& {
    SceneObject& c = world.scene().create("canvas");
    c.add<Canvas>();
    return c;
  }();
};

TEST_F(CheckLayout, TwoLabelsSideBySideAreFineAndOneMovedOntoTheOtherIsNamed) {
  label("left", &canvas, {-150, 0});
  SceneObject& right = label("right", &canvas, {150, 0});
  EXPECT_TRUE(overlaps().empty());
  right.get<RectTransform>()->offset = {-100, 10};
  EXPECT_EQ(overlaps(), std::vector<std::string>{"\"canvas/left\" overlaps \"canvas/right\""});
  right.get<RectTransform>()->overlaps = true;
  EXPECT_TRUE(overlaps().empty()) << "marked as meant";
}

TEST_F(CheckLayout, OnlyWhatShowsTogetherCounts) {
  // A label inside its button, and two panels only one of which shows at a time.
  SceneObject& button = label("button", &canvas, {0, 0}, {300, 80});
  button.add<Button>();
  label("button label", &button, {0, 0}, {280, 60});
  SceneObject& a = label("panel a", &canvas, {0, 200}, {400, 100});
  SceneObject& b = label("panel b", &canvas, {0, 200}, {400, 100});
  a.set_active(false);
  b.set_active(false);
  EXPECT_TRUE(overlaps().empty());
  b.set_active(true);
  label("on b", &b, {0, 0}, {100, 40});
  label("also on b", &b, {50, 0}, {100, 40});
  EXPECT_EQ(overlaps(), std::vector<std::string>{
                            "\"canvas/panel b/on b\" overlaps \"canvas/panel b/also on b\""});
}

// The game's own scenes lay out clean at a desktop's size and at a small
// window's; a copy with the energy timer moved onto the energy bar does not.
TEST(CheckLayoutProgram, TheGamesScenesAreCleanAndAnOverlapIsNamed) {
  for (const char* size : {"1280x720", "800x400"}) {
    auto r = test::run_prankhouse({"--headless", "--check-layout", size});
    EXPECT_EQ(r.exit_code, 0) << size << "\n" << r.out << r.err;
  }
  test::TempDir dir;
  std::filesystem::copy(std::string(PH_TEST_DATA_DIR) + "/scenes", dir.path() / "scenes",
                        std::filesystem::copy_options::recursive);
  auto file = dir.path() / "scenes" / "pieces" / "stage_hud.json";
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string timer = "\"offset\": [335, 0], \"size\": [120, 32]";
  auto at = text.find(timer);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, timer.size(), "\"offset\": [300, 0], \"size\": [120, 32]");
  std::ofstream(file) << text;
  auto bad = test::run_prankhouse(
      {"--headless", "--check-layout", "800x400", "--data", dir.path().string()});
  EXPECT_EQ(bad.exit_code, 1) << bad.out;
  EXPECT_NE(bad.out.find("FAIL  2 scene1\n  \"MainUI/Gameplayui/Energybar/energy segment 8\" "
                         "overlaps \"MainUI/Gameplayui/Energybar/energytimer\""),
            std::string::npos)
      << bad.out;
}

}  // namespace
}  // namespace ph

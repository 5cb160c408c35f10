// The layout check on a small canvas of its own: what counts as an overlap.
#include "app/check_layout.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/simulated_ads.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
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

// A panel hides what lies behind it only when it is solid; the advert banner
// hides whatever is under it, even on top of a panel.
TEST_F(CheckLayout, ATextReadsThroughAThinPanelAndNothingHidesUnderTheBanner) {
  label("behind", &canvas, {-300, 0});
  SceneObject& panel = world.scene().create("panel", &canvas);
  auto& rt = panel.add<RectTransform>();
  rt.offset = {-300, 0};
  rt.size = {400, 300};
  auto& image = panel.add<Image>();
  image.color = Color::bytes(20, 30, 60, 235);
  SceneObject& ok = label("ok", &panel, {0, 0}, {200, 80});
  ok.add<Button>();
  ok.get<RectTransform>()->overlaps = true;  // over "behind", meant
  EXPECT_EQ(overlaps(),
            (std::vector<std::string>{"\"canvas/behind\" overlaps \"canvas/panel\"",
                                      "\"canvas/behind\" reads through \"canvas/panel\""}));
  image.color.a = 1;
  EXPECT_TRUE(overlaps().empty()) << "hidden behind a solid panel";

  UiLayout layout(1280, 720);
  const ScreenRect banner = ad_banner_rect(layout);
  EXPECT_TRUE(app::layout_overlaps(world.scene(), layout, &banner).empty());
  rt.anchor = {0.5f, 0};
  rt.offset = {0, 60};
  EXPECT_EQ(app::layout_overlaps(world.scene(), layout, &banner),
            std::vector<std::string>{"\"canvas/panel/ok\" lies under the advert banner"});
  EXPECT_TRUE(app::layout_overlaps(world.scene(), layout).empty()) << "no banner showing";
}

// The game's own scenes lay out clean at a desktop's size and at a small
// window's, at every moment the check looks at. A copy with faults planted
// names each at the moment it shows: the energy timer on the energy bar, SKIP
// on the jump button during the intro, the OK under the banner at the start,
// the pause panel's help under it while paused, and a shop that lets the HUD
// read through once opened.
TEST(CheckLayoutProgram, TheGamesScenesAreCleanAndEachPlantedFaultIsNamed) {
  for (const char* size : {"1280x720", "800x400"}) {
    auto r = test::run_prankhouse({"--headless", "--check-layout", size});
    EXPECT_EQ(r.exit_code, 0) << size << "\n" << r.out << r.err;
  }
  test::TempDir dir;
  std::filesystem::copy(std::string(PH_TEST_DATA_DIR) + "/scenes", dir.path() / "scenes",
                        std::filesystem::copy_options::recursive);
  struct Plant {
    const char* file;
    const char* from;
    const char* to;
  };
  const Plant plants[] = {
      {"stage_hud.json", "\"offset\": [335, 0], \"size\": [120, 32]",
       "\"offset\": [300, 0], \"size\": [120, 32]"},
      {"stage_frame.json", "\"offset\": [-130, 210], \"size\": [200, 70]",
       "\"offset\": [-130, 130], \"size\": [200, 70]"},
      {"stage_frame.json", "\"anchor\": [0.5, 0.21], \"size\": [220, 80]",
       "\"anchor\": [0.5, 0.14], \"size\": [220, 80]"},
      {"stage_frame.json", "\"offset\": [0, 40], \"size\": [720, 30]",
       "\"offset\": [0, -24], \"size\": [720, 30]"},
      {"stage_frame.json", "\"color\": [50, 40, 30, 255]", "\"color\": [50, 40, 30, 245]"},
  };
  for (const Plant& p : plants) {
    auto file = dir.path() / "scenes" / "pieces" / p.file;
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    auto at = text.find(p.from);
    ASSERT_NE(at, std::string::npos) << p.from;
    text.replace(at, std::string(p.from).size(), p.to);
    std::ofstream(file) << text;
  }
  auto bad = test::run_prankhouse(
      {"--headless", "--check-layout", "800x400", "--data", dir.path().string()});
  EXPECT_EQ(bad.exit_code, 1) << bad.out;
  for (const char* fault : {
           "\"MainUI/Gameplayui/Energybar/energy segment 8\" overlaps "
           "\"MainUI/Gameplayui/Energybar/energytimer\" (during the intro)\n",
           "\"PanelsUI/objectivepanel/ok\" lies under the advert banner\n",
           "\"cfcanvas/Jump\" overlaps \"Level1/skipCanvas/skipbutton\" (during the intro)\n",
           "\"PanelsUI/pausepanel/controlshelp\" lies under the advert banner (paused)\n",
           "\"MainUI/Gameplayui/scorebar/cointext\" reads through \"PanelsUI/storepanel\" (with "
           "PanelsUI/storepanel open)\n",
       })
    EXPECT_NE(bad.out.find(fault), std::string::npos) << fault << "\n" << bad.out;
}

}  // namespace
}  // namespace ph

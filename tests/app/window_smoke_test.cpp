// The windowed program end to end, on a virtual display: stage 1 played to
// the hand-over and photographed. Skips when xvfb-run is not installed.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace ph {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the programs this test starts, and puts
// it back afterwards.
class EnvFor {
 public:
  EnvFor(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvFor() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvFor(const EnvFor&) = delete;
  EnvFor& operator=(const EnvFor&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
  }
};

Picture load(const fs::path& file) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &p.w, &p.h, &channels, 3);
  if (!data) return p;
  p.rgb.assign(data, data + static_cast<std::size_t>(p.w) * p.h * 3);
  stbi_image_free(data);
  return p;
}

// Colours, a little coarsened so shading noise does not count.
std::size_t distinct_colours(const Picture& p, int x0, int y0, int x1, int y1) {
  std::set<int> seen;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* c = p.at(x, y);
      seen.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
    }
  return seen.size();
}

TEST(WindowSmoke, StageOneAfterTheHandOverShowsTheHouseAndTheHud) {
  std::string xvfb = test::find_on_path("xvfb-run");
  if (xvfb.empty())
    GTEST_SKIP() << "xvfb-run is not installed (package xvfb); no display to test on";
  test::TempDir dir;
  fs::path shot = dir.path() / "handover.png", at_end = dir.path() / "end.png";
  fs::path scenario = dir.write("stage1.txt", R"(# long frames: the same story in fewer drawings
frametime 0.05
scene scene1
run 7.1
press ok
run 31
expect active Level1 0
expect enabled Gameplayui Canvas 1
screenshot )" + shot.string() + "\n");
  // Under the sanitizers: the system's GL, X and D-Bus libraries keep some
  // memory past exit, some of it in libraries already unloaded where no
  // suppression can name them. The game's own leaks are checked headless.
  const char* asan = std::getenv("ASAN_OPTIONS");
  EnvFor no_leak_check("ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0");
  auto r = test::run_program(
      xvfb, {"-a", "-s", "-screen 0 1280x720x24", PH_PRANKHOUSE_EXE, "--store",
             ":memory:", "--scenario", scenario.string(), "--screenshot", at_end.string()});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("expect failed"), std::string::npos) << r.out;

  Picture p = load(shot);
  ASSERT_EQ(p.w, 1280) << "no picture at " << shot;
  ASSERT_EQ(p.h, 720);
  // The house: walls, floors, doors and windows in the middle of the view.
  EXPECT_GT(distinct_colours(p, 320, 180, 960, 540), 20u);
  // The HUD: the jump button's light badge and dark arrows, bottom right.
  std::size_t light = 0, dark = 0;
  for (int y = 560; y < 660; ++y)
    for (int x = 1120; x < 1220; ++x) {
      const unsigned char* c = p.at(x, y);
      int lum = (c[0] + 2 * c[1] + c[2]) / 4;
      if (lum > 170) ++light;
      if (lum < 110) ++dark;
    }
  EXPECT_GT(light, 1000u) << "no jump button";
  EXPECT_GT(dark, 200u) << "no arrows on the jump button";
  // The crosshair's middle: white, or red while it rests on something.
  const unsigned char* mid = p.at(640, 360);
  bool white = mid[0] > 220 && mid[1] > 220 && mid[2] > 220;
  bool red = mid[0] > 200 && mid[1] < 80 && mid[2] < 80;
  EXPECT_TRUE(white || red) << int(mid[0]) << " " << int(mid[1]) << " " << int(mid[2]);

  // --screenshot at the scenario's end shows the same moment.
  Picture q = load(at_end);
  EXPECT_EQ(q.rgb, p.rgb);
}

TEST(WindowSmoke, AHeadlessScenarioCannotTakeAScreenshot) {
  test::TempDir dir;
  fs::path scenario = dir.write("shot.txt", "screenshot " + (dir.path() / "x.png").string() + "\n");
  auto r = test::run_prankhouse({"--headless", "--scenario", scenario.string()});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("error: line 1: screenshot needs the window"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.path() / "x.png"));
}

}  // namespace
}  // namespace ph

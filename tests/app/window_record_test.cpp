// A session played in the window with real key presses and mouse moves (sent
// by xdotool on a virtual display) and recorded, then replayed headless: the
// replay reaches the end the window did. Skips without xvfb-run or xdotool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace ph {
namespace {

namespace fs = std::filesystem;

// Stage 1: waits out the objective panel, presses its OK and the intro's
// SKIP, walks, turns with the mouse (no button: play takes the cursor), pauses; then asks the game
// to quit as a window manager would.
constexpr const char* kPlay = R"(export ASAN_OPTIONS="${ASAN_OPTIONS}:detect_leaks=0"
"$1" --store :memory: --scene scene1 --record "$2" > "$3" 2>&1 &
game=$!
win=$(xdotool search --sync --name "Prank House" | head -1)
xdotool windowfocus --sync "$win" || true
sleep 8
xdotool mousemove --window "$win" 640 569 click 1
sleep 1
xdotool mousemove --window "$win" 1150 510 click 1
sleep 1.5
xdotool keydown w; sleep 1; xdotool keyup w
xdotool mousemove_relative -- 120 0; sleep 0.3
xdotool mousemove_relative -- 60 -20; sleep 0.3
xdotool keydown d; sleep 0.5; xdotool keyup d
xdotool key Escape; sleep 0.5
kill -TERM "$game"
wait "$game"
)";

std::string read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WindowRecord, RealKeysAndMouseInTheWindowReplayHeadlessToTheSameEnd) {
  std::string xvfb = test::find_on_path("xvfb-run");
  std::string xdotool = test::find_on_path("xdotool");
  if (xvfb.empty() || xdotool.empty())
    GTEST_SKIP() << "needs xvfb-run and xdotool (packages xvfb, xdotool) to play in a window";
  test::TempDir dir;
  fs::path script = dir.write("play.sh", kPlay);
  fs::path rec = dir.path() / "session.txt", log = dir.path() / "game.log";
  auto r = test::run_program(xvfb, {"-a", "-s", "-screen 0 1280x720x24", "/bin/sh", script.string(),
                                    PH_PRANKHOUSE_EXE, rec.string(), log.string()});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err << read(log);
  std::string text = read(rec);
  for (const char* line :
       {"\nscene scene1\n", "\nkey W down\n", "\nkey W up\n", "\nclick 1150 510 down\n",
        "\nclick 640 569 down\n", "\nmouse ", "\nexpect position "})
    EXPECT_NE(text.find(line), std::string::npos) << line << " missing in\n" << text;
  // The file ends with the window's end state as expectations.
  auto replay = test::run_prankhouse({"--headless", "--scenario", rec.string()});
  EXPECT_EQ(replay.exit_code, 0) << replay.out << replay.err;
  EXPECT_EQ(replay.out.find("expect failed"), std::string::npos) << replay.out;
}

// The key, mouse and click commands in a window go through its event queue:
// the same scenario prints the same there as headless.
TEST(WindowRecord, InputCommandsActTheSameInTheWindowAsHeadless) {
  std::string xvfb = test::find_on_path("xvfb-run");
  if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
  test::TempDir dir;
  fs::path scenario = dir.write("input.txt",
                                "frametime 0.05\n"
                                "scene scene1\n"
                                "run 7.3\n"
                                "click 640 569\n"
                                "frames 1\n"
                                "run 1\n"
                                "click 1150 510\n"
                                "frames 2\n"
                                "active Level1\n"
                                "key w down\n"
                                "run 0.5\n"
                                "key W up\n"
                                "mouse 100 0\n"
                                "key d down\n"
                                "frames 10\n"
                                "position @FirstPersonController\n"
                                "rotation FPSCamera\n"
                                "ads none\n"
                                "key Escape down\n"
                                "frames 2\n"
                                "active pausepanel\n"
                                "focus lost\n"
                                "key Escape up\n"
                                "key Escape down\n"
                                "frames 2\n"
                                "active pausepanel\n"
                                "focus lost\n"
                                "frames 2\n"
                                "active pausepanel\n"
                                "key Down down\n"
                                "key Down up\n"
                                "focus\n"
                                "key \"Left Shift\" down\n"
                                "key Tab down\n"
                                "key Tab up\n"
                                "key \"Left Shift\" up\n"
                                "focus\n"
                                "key Return down\n"
                                "key Return up\n"
                                "frames 2\n"
                                "active pausepanel\n");
  auto headless = test::run_prankhouse({"--headless", "--scenario", scenario.string()});
  ASSERT_EQ(headless.exit_code, 0) << headless.err;
  EXPECT_NE(headless.out.find("rotation FPSCamera = 0.00 12.00"), std::string::npos)
      << "the mouse turned the view without a button: " << headless.out;
  EXPECT_NE(
      headless.out.find("active pausepanel = 1\nactive pausepanel = 0\nactive pausepanel = 1"),
      std::string::npos)
      << "Escape pauses and resumes, and focus lost pauses: " << headless.out;
  EXPECT_NE(headless.out.find("focus = restartbtn\nfocus = resumebtn\nactive pausepanel = 0"),
            std::string::npos)
      << "the keys move the pause panel's focus (shown since Escape resumed) and Return "
         "resumes: "
      << headless.out;
  // The system's GL and X libraries keep memory past exit (see the smoke test).
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string no_leak_check = "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0";
  auto window = test::run_program(
      xvfb, {"-a", "-s", "-screen 0 1280x720x24", "/usr/bin/env", no_leak_check, PH_PRANKHOUSE_EXE,
             "--store", ":memory:", "--scenario", scenario.string()});
  ASSERT_EQ(window.exit_code, 0) << window.err;
  EXPECT_EQ(window.out, headless.out);
}

}  // namespace
}  // namespace ph

/*
 * Checks the command line in-process, by handing argument lists to the parser and looking at the
 * filled options or at the error text. Accepted lists must set the matching fields; refused ones
 * must return false with a message that names the problem. The help text is checked as a plain
 * string, including its column layout.
 */
#include <gtest/gtest.h>

#include "app/options.hpp"

namespace ph::app {
namespace {

TEST(WindowOptions, ScreenshotFramesAndSizeParse) {
  // Each parse gets a fresh Options, so a value left by an earlier list cannot satisfy a later
  // check.
  Options o;
  std::string error;
  ASSERT_TRUE(
      parse_options({"--screenshot", "a.png", "--after", "2.5", "--size", "640x360"}, o, error))
      << error;
  EXPECT_EQ(o.screenshot, "a.png");
  // 2.5 has an exact binary form, so comparing with plain equality is sound.
  EXPECT_EQ(o.after, 2.5);
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 360);
  Options f;
  ASSERT_TRUE(parse_options({"--frames", "300", "--report-frames"}, f, error)) << error;
  EXPECT_EQ(f.frames, 300);
  EXPECT_TRUE(f.report_frames);
  Options l;
  ASSERT_TRUE(parse_options({"--look-sensitivity", "2.5", "--invert-y"}, l, error)) << error;
  EXPECT_EQ(l.look_sensitivity, 2.5);
  EXPECT_TRUE(l.invert_y);
  Options q;
  ASSERT_TRUE(parse_options({"--quality", "high"}, q, error)) << error;
  EXPECT_EQ(q.quality, "high");
}

TEST(WindowOptions, MismatchedOrBadFlagsAreRefused) {
  // says is a fragment the error must contain, not the whole message, so the rest of the wording
  // can change freely.
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // The cases cover flags that clash or lack their partner, and values out of range or malformed.
  // 99999999999 does not fit a 32-bit int, 1e300 is a valid double far above 86400, and "inf" is
  // text that standard number parsing accepts, so each needs more than a check for digits.
  for (const Case& c : {
           Case{{"--headless", "--screenshot", "a.png"}, "need the window"},
           Case{{"--headless", "--frames", "10"}, "need the window"},
           Case{{"--after", "3"}, "--after goes with --screenshot"},
           Case{{"--report-frames"}, "--report-frames goes with --frames"},
           Case{{"--frames", "5", "--scenario", "s.txt"}, "does not go with --scenario"},
           Case{{"--frames", "0"}, "--frames wants"},
           Case{{"--frames", "99999999999"}, "--frames wants"},
           Case{{"--headless", "--seconds", "1e300"},
                "--seconds wants a number of seconds from 0 to 86400"},
           Case{{"--size", "12x5000000"}, "--size wants"},
           Case{{"--size", "wide"}, "--size wants"},
           Case{{"--look-sensitivity", "0"}, "--look-sensitivity wants"},
           Case{{"--look-sensitivity", "inf"}, "--look-sensitivity wants"},
           Case{{"--quality", "medium"}, "--quality wants low or high"},
           Case{{"--headless", "--quality", "low"}, "need the window"},
           Case{{"--record-audio", "a.wav"}, "--record-audio records a headless run"},
           Case{{"--headless", "--check-scenes", "--record-audio", "a.wav"},
                "--record-audio records a headless run"},
       }) {
    Options o;
    std::string error;
    EXPECT_FALSE(parse_options(c.args, o, error)) << c.args[0];
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(Options, HelpListsEachFlagWithItsArgumentInOneColumn) {
  std::string help = usage();
  // Descriptions start after 24 characters: two spaces, "--look-sensitivity X" (20) and two more,
  // or "--headless" (10) and twelve. The leading newline ties each match to the start of a line.
  for (const char* line : {
           "\n  --headless            run without a window",
           "\n  --look-sensitivity X  factor on mouse and touch look",
           "\n                        else the per-user data folder\n",
           "\n  --help                this text\n",
       })
    EXPECT_NE(help.find(line), std::string::npos) << line;
  // The trailing space matters: "--headless" and "--help" both contain "-h", but never followed by
  // a space.
  EXPECT_EQ(help.find("-h "), std::string::npos);  // the short form stays out of the list
  Options o;
  std::string error;
  EXPECT_TRUE(parse_options({"-h"}, o, error) && o.help) << error;
}

}  // namespace
}  // namespace ph::app

// A setting changed in the settings panel is there after a restart of the
// program; a stored value the game cannot use shows as its default.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace ph {
namespace {

// Two runs of the program share nothing but the store file, so whatever the second run shows must
// have been written to disk by the first. The good and the bad values go in together, which also
// shows that one unusable entry does not cost the others.
TEST(SettingsRestart, APanelChangeSurvivesAndABadValueFallsBack) {
  test::TempDir dir;
  // A file rather than ":memory:", because the store has to outlive the first process. The
  // temporary directory keeps each test's settings apart from a real user's.
  const std::string store = (dir.path() / "settings.db").string();
  // The two presses go through the panel, while setint writes its key directly and comes last, so
  // no later step of the script touches the 9999 before the program ends.
  auto first =
      test::run_prankhouse({"--headless", "--store", store, "--scenario",
                            dir.write("a.txt",
                                      "scene MAINSCREEN\n"
                                      "press settingsbtn\n"
                                      "press settingsrow1\n"     // invert Y
                                      "press settingsrow2\n"     // field of view 60 -> 70
                                      "setint set_look 9999\n")  // broken, as by another program
                                .string()});
  // Fatal, since the second run's labels prove nothing about saving if the first run did not
  // finish its script.
  ASSERT_EQ(first.exit_code, 0) << first.out << first.err;
  // This run changes nothing: it opens the panel and reads the labels. Row 0 must read 1.00
  // although 9999 was stored, while rows 1 and 2 keep the pressed values.
  auto second = test::run_prankhouse(
      {"--headless", "--store", store, "--scenario",
       dir.write("b.txt",
                 "scene MAINSCREEN\n"
                 "press settingsbtn\n"
                 "expect text \"settingsrow1 label\" \"Invert Y: on\"\n"
                 "expect text \"settingsrow2 label\" \"Field of view: 70\"\n"
                 "expect text \"settingsrow0 label\" \"Look sensitivity: 1.00\"\n")
           .string()});
  // The expect lines inside the script reach this test only through the exit code; the output is
  // printed to show which one failed.
  EXPECT_EQ(second.exit_code, 0) << second.out << second.err;
}

// A key chosen in the panel acts after a restart; a binding spoilt meanwhile
// reads as its default, and the log names it.
TEST(SettingsRestart, AReboundKeySurvivesAndABadOneFallsBack) {
  test::TempDir dir;
  const std::string store = (dir.path() / "settings.db").string();
  // Pressing the row comes before the key, so that P is taken as the new binding. The jump binding
  // is then overwritten with a word that names no key.
  auto first = test::run_prankhouse({"--headless", "--store", store, "--scenario",
                                     dir.write("a.txt",
                                               "scene MAINSCREEN\n"
                                               "press settingsbtn\n"
                                               "press settingskey8\n"  // pause
                                               "key P down\n"
                                               "key P up\n"
                                               "setstr set_key_jump Blorp\n")
                                         .string()});
  ASSERT_EQ(first.exit_code, 0) << first.out << first.err;
  // The panel is never opened here, so P can pause only if the stored binding was loaded at start.
  // The waits and presses first bring scene1 past its opening panels into play.
  auto second = test::run_prankhouse({"--headless", "--store", store, "--scenario",
                                      dir.write("b.txt",
                                                "scene scene1\n"
                                                "run 7.3\n"
                                                "press ok\n"
                                                "run 1\n"
                                                "press skipbutton\n"
                                                "frames 2\n"
                                                "ads none\n"
                                                "key P down\n"
                                                "key P up\n"
                                                "frames 2\n"
                                                "expect active pausepanel 1\n")
                                          .string()});
  EXPECT_EQ(second.exit_code, 0) << second.out << second.err;
  // The bad binding is reported on the error stream with both its key and the rejected text, and
  // the run still ends with exit code 0.
  EXPECT_NE(second.err.find("\"set_key_jump\" held \"Blorp\""), std::string::npos) << second.err;
}

}  // namespace
}  // namespace ph

/*
 * Parses the command line from a single table that also produces the help text. Each argument is
 * looked up in the table, and its entry's function checks the value and stores it in the options.
 * When the whole line has been read, the combinations are checked, so the order of the flags does
 * not matter for them. A new flag needs a table entry and, if it clashes with others, a rule in
 * check_combinations.
 */
#include "app/options.hpp"

#include <algorithm>
#include <string_view>

#include "app/number_words.hpp"
#include "engine/platform/simulated_ads.hpp"

namespace ph::app {
namespace {

// "1280x720".
bool parse_size(const std::string& text, int& w, int& h) {
  // Splits at the first x: 1280x720 gives 1280 and 720, while 1x2x3 fails because 2x3 is no whole
  // number.
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  std::int64_t a = 0, b = 0;
  if (!parse_whole(text.substr(0, x), a) || !parse_whole(text.substr(x + 1), b)) return false;
  // Checked while still 64 bits wide, so the casts below cannot lose anything. The outputs are
  // written only once both numbers pass.
  if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// A flag: its argument's name (empty for a switch), the help text (lines
// after the first start with '\n'; empty keeps the flag out of the help),
// what a good argument is, for the error, and what it does with the
// argument: false when the argument is not what it wants.
struct Flag {
  std::string_view name;
  std::string_view argument;
  std::string_view help;
  // Shown only when apply returns false, so it is blank for flags whose apply cannot fail.
  std::string_view wants;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  bool (*apply)(Options& out, const std::string& value);
};

// Switches and plain strings need no checking.
template <bool Options::*Field>
bool set_switch(Options& o, const std::string&) {
  // The member is a template argument, which makes each use a separate function that fits
  // Flag::apply without a capture.
  o.*Field = true;
  return true;
}
template <std::string Options::*Field>
bool set_text(Options& o, const std::string& v) {
  o.*Field = v;
  return true;
}
template <std::optional<double> Options::*Field>
bool set_seconds(Options& o, const std::string& v) {
  double s = 0;
  // A day of game time at most: longer runs are the soak's, in its own steps.
  if (!parse_decimal(v, s) || s < 0 || s > 86400) return false;
  o.*Field = s;
  return true;
}

// In the order the help lists them.
const Flag kFlags[] = {
    {"--headless", "", "run without a window (default: open the window)", "",
     set_switch<&Options::headless>},
    {"--scene", "NAME", "start at this scene", "", set_text<&Options::scene>},
    {"--seconds", "S", "run S seconds of game time, then quit (headless)",
     "a number of seconds from 0 to 86400", set_seconds<&Options::seconds>},
    {"--scenario", "FILE", "run a scenario file of commands", "", set_text<&Options::scenario>},
    {"--record", "FILE",
     "write the session's input, frame by frame, to FILE as a\n"
     "scenario that replays it (headless or in the window)",
     "", set_text<&Options::record>},
    {"--record-audio", "FILE",
     "headless: write the run's sound, mixed as the window plays it,\n"
     "to FILE as a WAV (16-bit stereo, 22050 Hz); --seconds also\n"
     "ends the recording there",
     "", set_text<&Options::record_audio>},
    {"--check-scenes", "", "load every scene of the build list and report problems", "",
     set_switch<&Options::check_scenes>},
    {"--bake-nav", "", "write every scene's navigation data next to its file, then quit", "",
     set_switch<&Options::bake_nav>},
    {"--check-layout", "WxH",
     "lay every canvas of every scene out at WxH; list the texts,\n"
     "buttons and panels that overlap unmeant",
     "WIDTHxHEIGHT, such as 800x400",
     [](Options& o, const std::string& v) {
       int w = 0, h = 0;
       if (!parse_size(v, w, h)) return false;
       // Set only for a good size; main takes a filled optional as the request to run the check.
       o.check_layout = std::pair{w, h};
       return true;
     }},
    {"--store", "PATH",
     "settings store file (or :memory:); default: $PRANKHOUSE_STORE,\n"
     "else the per-user data folder",
     "", set_text<&Options::store>},
    {"--data", "DIR", "folder holding scenes/ (default: next to the program)", "",
     set_text<&Options::data>},
    {"--ads", "MODE",
     "simulated adverts: ready, none, fail or skip; in the window\n"
     "it also brings back the forced ones (pause video, banner)",
     "ready, none, fail or skip",
     [](Options& o, const std::string& v) {
       // A bad mode is stored as well, but parse_options then fails and main quits without using
       // the options.
       o.ads = v;
       o.ads_given = true;
       return parse_ad_mode(v).has_value();
     }},
    {"--seed", "N", "seed for the game's random numbers", "a whole number",
     [](Options& o, const std::string& v) {
       // Being unsigned, this refuses -1, and a number above 4294967295 fails as out of range.
       std::uint32_t s = 0;
       if (!parse_whole(v, s)) return false;
       o.seed = s;
       return true;
     }},
    {"--difficulty", "LEVEL", "the teacher: easy, normal or hard (kept in the store)",
     "easy, normal or hard",
     [](Options& o, const std::string& v) {
       static constexpr const char* kNames[] = {"easy", "normal", "hard"};
       for (int i = 0; i < 3; ++i)
         if (v == kNames[i]) {
           // The level is stored as its place in the list: easy 0, normal 1, hard 2. Reordering
           // the names would change what the numbers mean.
           o.difficulty = i;
           return true;
         }
       return false;
     }},
    {"--log-level", "LEVEL", "debug, info, warn, error or off", "", set_text<&Options::log_level>},
    {"--autoplay", "", "headless: the bot plays --scene, else scene1 to scene15", "",
     set_switch<&Options::autoplay>},
    {"--autoplay-teacher", "", "with --autoplay: the teacher is not frozen", "",
     set_switch<&Options::autoplay_teacher>},
    // For tools/soak, so not in the help.
    {"--soak", "SECONDS", "", "a number of seconds from 1 to 604800 (a week)",
     [](Options& o, const std::string& v) {
       double s = 0;
       if (!parse_decimal(v, s) || s < 1 || s > 604800) return false;
       o.soak = s;
       return true;
     }},
    {"--autoplay-report", "FILE", "with --autoplay: write a JSON table of the stages to FILE", "",
     set_text<&Options::autoplay_report>},
    {"--size", "WxH", "the window's size (default 1280x720)", "WIDTHxHEIGHT, such as 1280x720",
     [](Options& o, const std::string& v) { return parse_size(v, o.width, o.height); }},
    {"--screenshot", "PNG",
     "write what the window shows to PNG, then quit: after --after\n"
     "seconds of game time, or when the scenario ends",
     "", set_text<&Options::screenshot>},
    {"--after", "SECONDS", "game seconds before the screenshot (default 0)",
     "a number of seconds from 0 to 86400", set_seconds<&Options::after>},
    {"--frames", "N", "run N frames in the window, then quit",
     "a whole number of frames, at most 5184000 (a day at 60 Hz)",
     [](Options& o, const std::string& v) {
       std::int64_t n = 0;
       // 86400 * 60 is 5184000, the limit quoted in the error text; keep the two in step.
       if (!parse_whole(v, n) || n < 1 || n > std::int64_t{86400} * 60) return false;
       o.frames = n;
       return true;
     }},
    {"--report-frames", "", "print the median and 95th-percentile frame time at the end", "",
     set_switch<&Options::report_frames>},
    {"--look-sensitivity", "X", "factor on mouse and touch look, 0.1 to 10 (default 1)",
     "a number from 0.1 to 10",
     [](Options& o, const std::string& v) {
       double k = 0;
       if (!parse_decimal(v, k) || k < 0.1 || k > 10) return false;
       o.look_sensitivity = k;
       // Shared with --invert-y: either flag marks the look settings as given.
       o.look_given = true;
       return true;
     }},
    {"--invert-y", "", "moving the mouse or a finger up looks down", "",
     [](Options& o, const std::string&) {
       o.invert_y = true;
       o.look_given = true;
       return true;
     }},
    {"--quality", "low|high",
     "the picture: low (lit per corner) or high (shadows, lit per pixel);\n"
     "kept for next time; default low on a software renderer",
     "low or high",
     [](Options& o, const std::string& v) {
       o.quality = v;
       // The value is already stored here, as with --ads; the result alone decides whether parsing
       // goes on.
       return v == "low" || v == "high";
     }},
    {"--help", "", "this text", "", set_switch<&Options::help>},
    {"-h", "", "", "", set_switch<&Options::help>},
};

// Matches the whole name, so shortened flags are unknown. The pointer leads into the static table
// and stays valid; null means no such flag.
const Flag* flag_named(std::string_view name) {
  for (const Flag& f : kFlags)
    if (f.name == name) return &f;
  return nullptr;
}

// The flags that only make sense together, or apart.
bool check_combinations(const Options& out, std::string& error) {
  // The rules run from top to bottom and the first one broken supplies the message, so a line with
  // several clashes reports one at a time.
  if (out.headless &&
      (!out.screenshot.empty() || out.frames || out.report_frames || !out.quality.empty())) {
    error =
        "--screenshot, --frames, --report-frames and --quality need the window; drop --headless";
    return false;
  }
  // Tests whether the optional is filled, not its value, so --after 0 also needs --screenshot.
  if (out.after && out.screenshot.empty()) {
    error = "--after goes with --screenshot";
    return false;
  }
  if (out.frames && !out.scenario.empty()) {
    error = "--frames does not go with --scenario (the scenario says how long to run)";
    return false;
  }
  if (!out.record.empty() && out.check_scenes) {
    error = "--record does not go with --check-scenes (it plays nothing)";
    return false;
  }
  if (!out.record_audio.empty() &&
      (!out.headless || out.check_scenes || out.bake_nav || out.check_layout || out.soak)) {
    error =
        "--record-audio records a headless run that plays: use it with --headless, not with "
        "--check-scenes, --bake-nav, --check-layout or --soak";
    return false;
  }
  // Together with the first rule this ties the report to the window, since --frames is refused
  // with --headless.
  if (out.report_frames && !out.frames) {
    error = "--report-frames goes with --frames N";
    return false;
  }
  if (out.soak && (!out.headless || out.autoplay || !out.scenario.empty() || out.check_scenes)) {
    error = "--soak runs headless on its own: use it with --headless only";
    return false;
  }
  // Covers two cases with one message: the teacher switch without autoplay, and autoplay without
  // --headless.
  if ((out.autoplay_teacher && !out.autoplay) || (out.autoplay && !out.headless)) {
    error = "--autoplay runs headless: use it with --headless (and --autoplay-teacher with it)";
    return false;
  }
  return true;
}

// Builds the help from the table in table order, so text and flags cannot drift apart.
std::string make_usage() {
  constexpr std::size_t kHelpColumn = 24;
  std::string text = "usage: prankhouse [flags]\n";
  for (const Flag& f : kFlags) {
    // Leaves out --soak and -h, which still work.
    if (f.help.empty()) continue;
    std::string left = "  " + std::string(f.name);
    if (!f.argument.empty()) left += " " + std::string(f.argument);
    // Pads to column 24 but keeps at least two blanks. "--scene NAME" takes 14 characters with its
    // indent and is padded to 24; "--autoplay-report FILE" takes 24, so its help starts at 26.
    left.resize(std::max(left.size() + 2, kHelpColumn), ' ');
    text += left;
    // A line break in the help is followed by 24 blanks, which lines the next line up with the
    // help column.
    for (char c : f.help)
      text += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
    text += '\n';
  }
  return text;
}

}  // namespace

const char* usage() {
  // Built on the first call and kept, so the returned pointer stays valid after the call.
  static const std::string text = make_usage();
  return text.c_str();
}

// Reads from left to right; a flag given twice keeps its last value. On failure the options may be
// partly filled, so the caller must not use them.
bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const Flag* flag = flag_named(a);
    if (!flag) {
      error = "unknown flag \"" + a + "\"";
      return false;
    }
    // Switches get this empty string, so apply can take a reference in either case.
    static const std::string kNone;
    const std::string* value = &kNone;
    if (!flag->argument.empty()) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // Steps past the value so it is not read as a flag. It is taken whatever it looks like, even
      // with leading dashes.
      value = &args[++i];
    }
    if (!flag->apply(out, *value)) {
      error = a + " wants " + std::string(flag->wants) + ", not \"" + *value + "\"";
      return false;
    }
  }
  return check_combinations(out, error);
}

}  // namespace ph::app

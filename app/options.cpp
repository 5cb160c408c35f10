#include "app/options.hpp"

#include <charconv>
#include <cmath>

namespace ph::app {
namespace {

bool parse_double(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool parse_i64(const std::string& text, std::int64_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// "1280x720".
bool parse_size(const std::string& text, int& w, int& h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  std::int64_t a = 0, b = 0;
  if (!parse_i64(text.substr(0, x), a) || !parse_i64(text.substr(x + 1), b)) return false;
  if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

bool parse_u32(const std::string& text, std::uint32_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

const char* usage() {
  return "usage: prankhouse [flags]\n"
         "  --headless            run without a window (default: open the window)\n"
         "  --scene NAME          start at this scene\n"
         "  --seconds S           run S seconds of game time, then quit (headless)\n"
         "  --scenario FILE       run a scenario file of commands\n"
         "  --check-scenes        load every scene of the build list and report problems\n"
         "  --store PATH          settings store file (or :memory:); default: $PRANKHOUSE_STORE,\n"
         "                        else the per-user data folder\n"
         "  --data DIR            folder holding scenes/ (default: next to the program)\n"
         "  --ads MODE            simulated adverts: ready, none, fail or skip\n"
         "  --seed N              seed for the game's random numbers\n"
         "  --log-level LEVEL     debug, info, warn, error or off\n"
         "  --autoplay            headless: the bot plays --scene, else scene1 to scene15\n"
         "  --autoplay-teacher    with --autoplay: the teacher is not frozen\n"
         "  --size WxH            the window's size (default 1280x720)\n"
         "  --screenshot PNG      write what the window shows to PNG, then quit: after --after\n"
         "                        seconds of game time, or when the scenario ends\n"
         "  --after SECONDS       game seconds before the screenshot (default 0)\n"
         "  --frames N            run N frames in the window, then quit\n"
         "  --report-frames       print the median and 95th-percentile frame time at the end\n"
         "  --look-sensitivity X  factor on mouse and touch look, 0.1 to 10 (default 1)\n"
         "  --invert-y            moving the mouse or a finger up looks down\n"
         "  --help                this text\n";
}

bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      out.headless = true;
    } else if (a == "--check-scenes") {
      out.check_scenes = true;
    } else if (a == "--autoplay") {
      out.autoplay = true;
    } else if (a == "--autoplay-teacher") {
      out.autoplay_teacher = true;
    } else if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--scene") {
      if (!value(out.scene)) return false;
    } else if (a == "--scenario") {
      if (!value(out.scenario)) return false;
    } else if (a == "--store") {
      if (!value(out.store)) return false;
    } else if (a == "--data") {
      if (!value(out.data)) return false;
    } else if (a == "--log-level") {
      if (!value(out.log_level)) return false;
    } else if (a == "--ads") {
      if (!value(out.ads)) return false;
      if (out.ads != "ready" && out.ads != "none" && out.ads != "fail" && out.ads != "skip") {
        error = "--ads wants ready, none, fail or skip, not \"" + out.ads + "\"";
        return false;
      }
    } else if (a == "--seconds") {
      double s = 0;
      if (!value(v)) return false;
      if (!parse_double(v, s) || s < 0) {
        error = "--seconds wants a number of seconds, not \"" + v + "\"";
        return false;
      }
      out.seconds = s;
    } else if (a == "--look-sensitivity") {
      double k = 0;
      if (!value(v)) return false;
      if (!parse_double(v, k) || k < 0.1 || k > 10) {
        error = "--look-sensitivity wants a number from 0.1 to 10, not \"" + v + "\"";
        return false;
      }
      out.look_sensitivity = k;
    } else if (a == "--invert-y") {
      out.invert_y = true;
    } else if (a == "--report-frames") {
      out.report_frames = true;
    } else if (a == "--screenshot") {
      if (!value(out.screenshot)) return false;
    } else if (a == "--after") {
      double s = 0;
      if (!value(v)) return false;
      if (!parse_double(v, s) || s < 0) {
        error = "--after wants a number of seconds, not \"" + v + "\"";
        return false;
      }
      out.after = s;
    } else if (a == "--frames") {
      std::int64_t n = 0;
      if (!value(v)) return false;
      if (!parse_i64(v, n) || n < 1) {
        error = "--frames wants a whole number of frames, not \"" + v + "\"";
        return false;
      }
      out.frames = n;
    } else if (a == "--size") {
      if (!value(v)) return false;
      if (!parse_size(v, out.width, out.height)) {
        error = "--size wants WIDTHxHEIGHT, such as 1280x720, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--seed") {
      std::uint32_t s = 0;
      if (!value(v)) return false;
      if (!parse_u32(v, s)) {
        error = "--seed wants a whole number, not \"" + v + "\"";
        return false;
      }
      out.seed = s;
    } else {
      error = "unknown flag \"" + a + "\"";
      return false;
    }
  }
  if (out.headless && (!out.screenshot.empty() || out.frames || out.report_frames)) {
    error = "--screenshot, --frames and --report-frames need the window; drop --headless";
    return false;
  }
  if (out.after && out.screenshot.empty()) {
    error = "--after goes with --screenshot";
    return false;
  }
  if (out.frames && !out.scenario.empty()) {
    error = "--frames does not go with --scenario (the scenario says how long to run)";
    return false;
  }
  if (out.report_frames && !out.frames) {
    error = "--report-frames goes with --frames N";
    return false;
  }
  if ((out.autoplay_teacher && !out.autoplay) || (out.autoplay && !out.headless)) {
    error = "--autoplay runs headless: use it with --headless (and --autoplay-teacher with it)";
    return false;
  }
  return true;
}

}  // namespace ph::app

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

bool parse_u32(const std::string& text, std::uint32_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

const char* usage() {
  return "usage: prankhouse [flags]\n"
         "  --headless            run without a window\n"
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
  if ((out.autoplay_teacher && !out.autoplay) || (out.autoplay && !out.headless)) {
    error = "--autoplay runs headless: use it with --headless (and --autoplay-teacher with it)";
    return false;
  }
  return true;
}

}  // namespace ph::app

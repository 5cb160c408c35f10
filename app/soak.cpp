/*
 * Cycles through the build list's scenes until enough game time has passed, and measures the
 * process after dropping each one. Live counts must return to zero after every scene, while open
 * files and resident memory are compared with a baseline taken after the first stage. A problem is
 * printed and remembered but does not stop the run, so the log shows whether it grows. Stages the
 * bot does not finish are counted in the summary without affecting the exit code.
 */
#include "app/soak.hpp"

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/live_counts.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

namespace ph::app {
namespace {

// The address sanitizer holds freed memory back (its quarantine), so there
// the resident size grows by design; the live counts still show a leak.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeTellsLeaks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang announces the sanitizer through __has_feature and GCC through the macro above. The test is
// nested because a compiler without __has_feature could not parse the call in the same condition.
constexpr bool kResidentSizeTellsLeaks = false;
#else
constexpr bool kResidentSizeTellsLeaks = true;
#endif
#else
constexpr bool kResidentSizeTellsLeaks = true;
#endif

// "VmHWM:   123456 kB" -> 123456.
double status_kb(const std::string& field) {
  // Gives 0 when the file cannot be opened or the field is absent. stod skips the blanks before
  // the number and stops at the unit.
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  return 0;
}

std::string mb(double v) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(1) << v << " MB";
  return s.str();
}

// Stages are what the bot plays; the game numbers them after the menu and the
// stage list, named scene1 to scene15.
bool is_stage(const std::string& name) {
  // Needs at least one digit after the prefix and nothing else: "scene12" passes, "scene" and
  // "scene1b" do not.
  return name.size() > 5 && name.rfind("scene", 0) == 0 &&
         name.find_first_not_of("0123456789", 5) == std::string::npos;
}

}  // namespace

ProcessUsage process_usage() {
  ProcessUsage u;
  // The kernel reports kB: 123456 / 1024 is 120.5625, which mb prints as "120.6 MB".
  u.rss_mb = status_kb("VmRSS") / 1024;
  u.peak_mb = status_kb("VmHWM") / 1024;
  std::error_code ec;
  // On Linux the listing includes the descriptor the iterator itself holds. Each reading has that
  // same extra one, so comparisons are unaffected.
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++u.open_files;
  return u;
}

int run_soak(Engine& engine, const SoakSettings& settings, std::ostream& out) {
  std::vector<std::string> scenes;
  for (const auto& [index, name] : engine.build_list().scenes()) scenes.push_back(name);
  if (scenes.empty()) {
    out << "soak: the build list holds no scene\n";
    return 1;
  }
  const double start = engine.time().unscaled_time();
  const ProcessUsage first = process_usage();
  // Taken after the first stage: the stages hold the most, and what the
  // first one warms (clips, caches) is no leak.
  std::optional<ProcessUsage> baseline;
  double peak = first.rss_mb;
  bool leaked = false;
  int bot_failures = 0;
  std::int64_t scenes_run = 0;
  auto elapsed = [&] { return engine.time().unscaled_time() - start; };
  out << "soak: start rss " << mb(first.rss_mb) << ", " << first.open_files << " open files\n";

  // Time is checked only between scenes, so the last scene runs whole and the total may pass the
  // setting. The index wraps to start the list again.
  for (std::size_t i = 0; elapsed() < settings.seconds; i = (i + 1) % scenes.size()) {
    const std::string& name = scenes[i];
    std::string outcome;
    if (is_stage(name)) {
      AutoplayResult r = autoplay_scene(engine, name, AutoplaySettings{}, settings.frame_time);
      outcome = r.done() ? "done" : "bot " + r.summary();
      if (!r.done()) ++bot_failures;
    } else {
      std::vector<std::string> errors;
      if (!engine.load_scene_now(name, &errors)) {
        out << "soak: cannot load " << name << (errors.empty() ? "" : ": " + errors.front())
            << "\n";
        return 1;
      }
      double until = engine.time().unscaled_time() + settings.idle_seconds;
      while (engine.time().unscaled_time() < until - 1e-6) engine.frame(settings.frame_time);
      outcome = "ran";
    }
    // The scene goes; everything it held must go with it.
    engine.set_scene(nullptr);
    ++scenes_run;
    LiveCounts left = live_counts();
    ProcessUsage now = process_usage();
    // Uses the process's high-water mark, so a peak in the middle of a scene is caught even if the
    // memory is back by now.
    peak = std::max(peak, now.peak_mb);
    // Scenes before the first stage get only the live count check, and the first stage is compared
    // with itself.
    if (!baseline && is_stage(name)) baseline = now;
    std::string problems;
    if (left.scenes || left.objects || left.components || left.routines)
      problems += " LEFT: " + std::to_string(left.scenes) + " scenes, " +
                  std::to_string(left.objects) + " objects, " + std::to_string(left.components) +
                  " components, " + std::to_string(left.routines) + " routines;";
    // A lower count is reported as well as a higher one.
    if (baseline && now.open_files != baseline->open_files)
      problems += " FILES: " + std::to_string(now.open_files) + " open, " +
                  std::to_string(baseline->open_files) + " after the first stage;";
    // With a baseline of 120 MB and a slack of 16, 136 MB still passes and anything above it is
    // reported.
    if (kResidentSizeTellsLeaks && baseline &&
        now.rss_mb > baseline->rss_mb + settings.rss_slack_mb)
      problems +=
          " MEMORY: " + mb(now.rss_mb) + ", " + mb(baseline->rss_mb) + " after the first stage;";
    out << "soak: " << std::fixed << std::setprecision(1) << elapsed() << " s " << name << " "
        << outcome << ", rss " << mb(now.rss_mb) << ", " << now.open_files << " open files"
        << problems << "\n";
    out.flush();
    leaked = leaked || !problems.empty();
  }
  ProcessUsage end = process_usage();
  out << "soak: " << std::fixed << std::setprecision(1) << elapsed() << " s of game time, "
      << scenes_run << " scenes; rss start " << mb(first.rss_mb) << ", peak " << mb(peak)
      << ", end " << mb(end.rss_mb) << "; " << bot_failures << " stage(s) the bot did not finish; "
      << (leaked ? "FAILED: something stayed after a scene" : "ok") << "\n";
  return leaked ? 1 : 0;
}

}  // namespace ph::app

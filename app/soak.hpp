#pragma once
// The soak: a long headless run that cycles every scene of the build list
// (the bot plays the stages, the teacher frozen; the other scenes run on
// their own for a while) and checks after each scene that what it held is
// gone: no scene, object, component or routine left, the open files back to
// their count, and the memory back near where the first stage left it.
#include <cstdint>
#include <iosfwd>

namespace ph {
class Engine;
}

namespace ph::app {

struct SoakSettings {
  double seconds = 86400;        // game time (unscaled) to run, in whole scenes
  double idle_seconds = 30;      // how long a scene that is not a stage runs
  double rss_slack_mb = 16;      // growth over the first stage's memory that is no leak
  double frame_time = 1.0 / 60;  // as the headless game runs
};

// What the process holds, read from /proc/self.
struct ProcessUsage {
  double rss_mb = 0;   // resident memory now
  double peak_mb = 0;  // the most resident memory so far
  std::int64_t open_files = 0;
};
ProcessUsage process_usage();

// Prints one line per scene and a summary with the memory curve (start,
// peak, end). 0 when everything came back after every scene, else 1.
int run_soak(Engine& engine, const SoakSettings& settings, std::ostream& out);

}  // namespace ph::app

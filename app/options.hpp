#pragma once
// Command-line flags of the prankhouse program.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ph::app {

struct Options {
  bool headless = false;
  bool check_scenes = false;
  bool bake_nav = false;  // write every scene's navigation data, then quit
  // --check-layout WxH: the window size every canvas is laid out at.
  std::optional<std::pair<int, int>> check_layout;
  bool help = false;
  std::string scene;
  std::optional<double> seconds;
  std::string scenario;
  std::string record;        // the recording of the session's input
  std::string record_audio;  // a WAV of a headless run's sound
  std::string store;
  std::string data;
  std::string ads = "ready";
  bool ads_given = false;  // --ads: the window shows forced adverts too
  std::optional<std::uint32_t> seed;
  std::optional<int> difficulty;  // the teacher's: 0 easy, 1 normal, 2 hard; stored
  std::string log_level;
  bool autoplay = false;          // the bot plays the stage(s)
  bool autoplay_teacher = false;  // and the teacher hunts it
  std::optional<double> soak;     // game seconds of the soak (tools/soak)
  std::string autoplay_report;    // a JSON table of the stages it played
  // The window.
  std::string screenshot;              // PNG to write, then quit
  std::optional<double> after;         // game seconds before the screenshot
  std::optional<std::int64_t> frames;  // frames to run, then quit
  bool report_frames = false;
  int width = 1280, height = 720;
  double look_sensitivity = 1.0;  // factor on mouse and touch look
  bool invert_y = false;          // moving up looks down
  std::string quality;            // "low", "high", or empty: the saved or default one
  // The look flags were given: they override the stored settings this run.
  bool look_given = false;
};

// Returns false with `error` set for an unknown flag or a bad value.
bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error);
const char* usage();

}  // namespace ph::app

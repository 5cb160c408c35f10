#pragma once
// Recorded play: every input a session gets, frame by frame, with the seed,
// the clock, the store it started from and the real frame times, written as
// a scenario file that replays the session to the same end state. Runs of
// frames without input and of one frame time become one `frames N`. The file
// is written as the session goes and flushed each frame, so a killed session
// still leaves a file that replays up to where it stopped.
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario_runner.hpp"
#include "engine/core/math.hpp"
#include "engine/platform/desktop_controls.hpp"

namespace ph {
class Button;
class Engine;
}  // namespace ph

namespace ph::app {

class Recorder final : public DesktopControls::Listener, public ScenarioRunner::ActionObserver {
 public:
  // Null with `error` set when the file cannot be written.
  static std::unique_ptr<Recorder> open(const std::string& file, Engine& engine,
                                        std::string& error);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The head of the file: what recorded it, the seed, how adverts answer,
  // the wall clock (from now on it runs with the game) and the store as it is.
  void begin(std::string_view what, std::string_view ads_mode);
  // A scene loaded between frames: the next frame is the scene command's own.
  void scene_loaded(std::string name);
  // A command to replay before the next frame.
  void note(std::string line);
  // Records the latched controls each frame (the stick, look, jump), for
  // input fed to them directly, as the bot does.
  void watch_input(bool on) { watch_input_ = on; }
  // A button pressed directly (the bot), clicked at the next frame.
  void pressed(const Button& button);
  // The last frames and the end state (as expectations the replay checks).
  void finish();

  // The keyboard and mouse of the window or headless controls.
  void key(const std::string& name, bool down) override;
  void mouse(float dx, float dy) override;
  void button(MouseButton b, bool down, float x, float y) override;
  // A scenario's lines are its input: written as they are, frames and all.
  void begin_action(const std::vector<Word>& words) override;
  void end_action() override;

 private:
  Recorder(std::ofstream out, Engine& engine);
  void on_frame(double dt);
  void write(const std::string& line);
  void write_run();

  std::ofstream out_;
  Engine& engine_;
  std::vector<std::string> pending_;
  std::optional<std::string> scene_;
  std::optional<double> frame_time_;
  std::int64_t run_ = 0;
  bool watch_input_ = false;
  std::optional<Vec2> move_;
  bool sneak_ = false;
  int in_action_ = 0;
  bool finished_ = false;
};

// The state a replay must reach, one line a fact at full precision: the
// scene, the player, the teacher, every active object with a body (by its
// path), the store.
std::vector<std::string> end_state(Engine& engine);

}  // namespace ph::app

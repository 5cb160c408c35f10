#pragma once
// The autoplay bot: plays a stage from its objective panel to the
// stage-complete panel with the controls a player has (the stick, the look
// area and the buttons), deciding the input of each frame before it runs.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace ph {
class Button;
class Engine;
}  // namespace ph

namespace ph::app {

struct AutoplayResult {
  enum class Outcome { playing, done, failed };
  std::string scene;
  int stage = 0;
  Outcome outcome = Outcome::playing;
  std::string step;         // where it failed: "start", "step 2 (table)", "exit", "ending"
  std::string reason;       // why it failed
  double seconds = 0;       // game seconds (unscaled) since the bot started
  double play_seconds = 0;  // of those, from the hand-over after the intro to the exit
  bool done() const { return outcome == Outcome::done; }
  // "scene3: done in 52.0 s (27.5 s of play)", or
  // "scene3: failed at step 2 (tv) after 80.0 s: <reason>".
  std::string summary() const;
};

struct AutoplaySettings {
  bool freeze_teacher = true;   // the engine flag "teacher_frozen": a run about the pranks
  float turn_rate = 240;        // degrees per second, a quick human turn
  double step_time_limit = 90;  // game seconds before the bot gives up a step
  // Where --autoplay-report writes its table of stages as JSON; empty: none.
  std::string report;
  // Told of each button the bot presses (a recording).
  std::function<void(const Button&)> on_press;
};

class Recorder;

class Autoplay {
 public:
  // Plays the stage now loaded in `engine`, from wherever it is.
  explicit Autoplay(Engine& engine, AutoplaySettings settings = {});
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // Decides the input of the next frame, which will last `dt` seconds of
  // real time. False once the run is over; result() then says how.
  bool step(double dt);
  const AutoplayResult& result() const;

  class Bot;

 private:
  std::unique_ptr<Bot> bot_;
};

// Loads the scene fresh and plays it, in frames of `dt` seconds.
// With a recorder, the run is recorded at the controls the bot feeds.
AutoplayResult autoplay_scene(Engine& engine, const std::string& scene,
                              const AutoplaySettings& settings, double dt = 1.0 / 60.0,
                              Recorder* recorder = nullptr);

// The program's --autoplay: plays `scene`, or scene1 to scene15 in turn when
// it is empty, printing one summary line per stage. 0 when every stage was
// done, else 1.
int run_autoplay(Engine& engine, const std::string& scene, const AutoplaySettings& settings,
                 std::ostream& out, Recorder* recorder = nullptr);

}  // namespace ph::app

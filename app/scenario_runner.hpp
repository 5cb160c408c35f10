#pragma once
// Runs scenario files: one command a line, driving the headless game and
// printing one line per query. See the README for the command list.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/query_value.hpp"
#include "app/scenario_words.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"

namespace ph {
class Engine;
class SceneObject;
class SimulatedAds;
}  // namespace ph

namespace ph::app {

// What a key, mouse or click command delivers, in pixels of a 1280x720 view.
struct DeviceEvent {
  enum class Kind { key, motion, button, focus_lost };
  enum class Phase { tap, down, up };  // a tap is a press and its release
  Kind kind = Kind::key;
  std::string key;  // the key's name
  bool down = false;
  float x = 0, y = 0;  // the motion, or the press point
  bool right = false;  // the right mouse button
  Phase phase = Phase::tap;
};

class ScenarioRunner {
 public:
  ScenarioRunner(Engine& engine, SimulatedAds& ads, std::ostream& out, std::ostream& err);

  // 0 when every expectation held, 1 when one failed, 2 on a bad line.
  int run(std::istream& in);
  int run_file(const std::filesystem::path& file);

  // Thrown-free error path for command handlers.
  struct Failure {
    std::string message;
  };
  using Args = std::vector<Word>;
  // A query names its value; `args` are the words after the command.
  using Query = std::function<QueryValue(const Args& args, std::optional<Failure>& fail)>;
  using Action = std::function<void(const Args& args, std::optional<Failure>& fail)>;

  // Commands are registered by arity: a query takes exactly `arity` words
  // (an expectation adds the wanted words after them).
  void add_query(std::string name, int arity, Query query);
  void add_action(std::string name, int min_args, int max_args, Action action);

  // A table of commands, one row a command word.
  struct QueryRow {
    std::string_view name;
    int arity;
    QueryValue (*query)(ScenarioRunner& runner, const Args& args, std::optional<Failure>& fail);
  };
  struct ActionRow {
    std::string_view name;
    int min_args, max_args;
    void (*action)(ScenarioRunner& runner, const Args& args, std::optional<Failure>& fail);
  };
  void add_queries(std::span<const QueryRow> rows);
  void add_actions(std::span<const ActionRow> rows);

  Engine& engine() { return engine_; }
  SimulatedAds& ads() { return ads_; }
  // The longest stretch one command may run, and the frame times it may run
  // at: each frame must move the clock, and no command may hang the run.
  static constexpr double kMaxRunSeconds = 86400;                          // a day of game time
  static constexpr std::int64_t kMaxRunFrames = std::int64_t{86400} * 60;  // a day of 60 Hz frames
  static constexpr double kMinFrameTime = 1e-4, kMaxFrameTime = 1;
  // Runs frames of the current frame time. A run that would pass the frame
  // budget, or whose frames stop moving the clock, stops there and fails the
  // line it runs for.
  void run_frames(std::int64_t n);
  void run_seconds(double seconds);
  void set_frame_time(double seconds) { frame_time_ = seconds; }
  // At most `frames` frames over the whole scenario (for fuzzing); 0: no limit.
  void set_frame_budget(std::int64_t frames) { frame_budget_ = frames; }
  // Unscaled game time when the runner started.
  double start_time() const { return start_time_; }
  // The frame of a press or tap (and the first frame of a scene it loads).
  void run_press_frame();
  // Resolves a designator; a malformed one fails the command.
  SceneObject* object(const Word& des, std::optional<Failure>& fail);
  std::ostream& out() { return out_; }
  // What the game logged since the runner started (or was last asked).
  LogRecorder& log() { return log_; }

  // Where key, mouse and click commands go; unset, headless controls take them.
  using DeviceSink = std::function<void(const DeviceEvent&)>;
  void set_device_sink(DeviceSink sink) { device_sink_ = std::move(sink); }
  const DeviceSink& device_sink() const { return device_sink_; }
  // The button the keys' focus highlight is on, set with the sink (null: none shows).
  using FocusSource = std::function<const SceneObject*()>;
  void set_focus_source(FocusSource source) { focus_source_ = std::move(source); }
  const FocusSource& focus_source() const { return focus_source_; }
  // Runs before every frame from now on (the controls' per-frame update).
  void before_each_frame(std::function<void()> f) { before_frame_.push_back(std::move(f)); }
  // Keeps something alive as long as the runner.
  void keep(std::shared_ptr<void> thing) { kept_.push_back(std::move(thing)); }
  // Told of each action line before and after it runs (a recording).
  struct ActionObserver {
    virtual ~ActionObserver() = default;
    virtual void begin_action(const std::vector<Word>& words) = 0;
    virtual void end_action() = 0;
  };
  void set_action_observer(ActionObserver* o) { observer_ = o; }

 private:
  struct QueryEntry {
    int arity;
    Query query;
  };
  struct ActionEntry {
    int min_args, max_args;
    Action action;
  };
  // False when the scenario must stop (bad line).
  bool run_line(int number, const std::vector<Word>& words);
  bool run_query(int number, const std::vector<Word>& words, bool expect, const QueryEntry& entry);
  bool run_action(int number, const std::vector<Word>& words, const ActionEntry& entry);
  // "error: line N: ...", and the scenario stops.
  bool bad_line(int number, const std::string& message);
  void frame();

  Engine& engine_;
  SimulatedAds& ads_;
  std::ostream& out_;
  std::ostream& err_;
  std::map<std::string, QueryEntry> queries_;
  std::map<std::string, ActionEntry> actions_;
  double frame_time_ = 1.0 / 60.0;
  double start_time_ = 0;
  double target_time_ = 0;
  bool failed_ = false;
  LogRecorder log_;
  DeviceSink device_sink_;
  FocusSource focus_source_;
  std::vector<std::function<void()>> before_frame_;
  std::vector<std::shared_ptr<void>> kept_;
  ActionObserver* observer_ = nullptr;
  std::int64_t frame_budget_ = 0;
  std::int64_t frames_run_ = 0;
  // Why the last run stopped early; it fails the line that ran it.
  std::string run_stopped_;
  bool may_run_frame();
};

// The component of type T on the object the command's first word designates,
// or null (a malformed designator fails the command).
template <class T>
T* designated_component(ScenarioRunner& r, const ScenarioRunner::Args& a,
                        std::optional<ScenarioRunner::Failure>& fail) {
  SceneObject* o = r.object(a[0], fail);
  return o ? o->get<T>() : nullptr;
}

// The runner's own commands: the ones about time, the store, scenes and
// presses, and the queries of what the game shows.
std::span<const ScenarioRunner::ActionRow> core_actions();
std::span<const ScenarioRunner::QueryRow> core_queries();
// Looking inside: fields, operations, what objects show, the log.
std::span<const ScenarioRunner::ActionRow> inspect_actions();
std::span<const ScenarioRunner::QueryRow> inspect_queries();
// Input, time and chance: keys, mouse, clicks, placing objects, the seed, the
// wall clock and the time scale (scenario_input.cpp).
std::span<const ScenarioRunner::ActionRow> input_actions();
std::span<const ScenarioRunner::QueryRow> input_queries();
// Headless, the key, mouse and click commands turn the view by these settings
// (the program's --look-sensitivity and --invert-y).
void set_headless_look(ScenarioRunner& runner, float sensitivity, bool invert_y);

}  // namespace ph::app

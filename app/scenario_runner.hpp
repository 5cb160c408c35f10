#pragma once
// Runs scenario files: one command a line, driving the headless game and
// printing one line per query. See the README for the command list.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/scenario_words.hpp"

namespace ph {
class Engine;
class SceneObject;
class SimulatedAds;
}  // namespace ph

namespace ph::app {

// What a query found, and how an expectation is compared with it.
struct QueryValue {
  enum class Kind { integer, text, word, integers, decimals, scale, scene, missing };
  Kind kind = Kind::missing;
  std::int64_t integer = 0;
  std::string text;
  std::vector<std::int64_t> integers;
  std::vector<double> decimals;
  int places = 2;
  int scene_index = -1;

  static QueryValue of_int(std::int64_t v);
  static QueryValue of_bool(bool v) { return of_int(v ? 1 : 0); }
  static QueryValue of_text(std::string v);
  static QueryValue of_word(std::string v);
  static QueryValue of_ints(std::vector<std::int64_t> v);
  static QueryValue of_decimals(std::vector<double> v, int places);
  static QueryValue none();

  std::string shown() const;
  // Whether `wanted` matches; nothing (with `error`) when `wanted` is malformed.
  std::optional<bool> matches(const std::vector<Word>& wanted, std::string& error) const;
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

  Engine& engine() { return engine_; }
  SimulatedAds& ads() { return ads_; }
  // Runs frames of the current frame time.
  void run_frames(std::int64_t n);
  void run_seconds(double seconds);
  // The frame of a press or tap (and the first frame of a scene it loads).
  void run_press_frame();
  // Resolves a designator; a malformed one fails the command.
  SceneObject* object(const Word& des, std::optional<Failure>& fail);
  std::ostream& out() { return out_; }

 private:
  struct QueryEntry {
    int arity;
    Query query;
  };
  struct ActionEntry {
    int min_args, max_args;
    Action action;
  };
  void add_builtin_commands();
  // False when the scenario must stop (bad line).
  bool run_line(int number, const std::vector<Word>& words);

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
};

}  // namespace ph::app

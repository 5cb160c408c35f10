/*
 * Reads a scenario line by line and turns each line into a call of a registered query or action.
 * The two kinds live in separate maps, so a query and an action may share a name, and run_line
 * picks between them by the word count. Handlers report trouble through an optional Failure, which
 * ends the scenario with code 2, while an expectation that does not hold only marks the run as
 * failed and lets it go on. Every frame passes may_run_frame first; once run_stopped_ holds a
 * reason, no further frame runs, and the action that asked for it fails.
 */
#include "app/scenario_runner.hpp"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "app/designator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"

namespace ph::app {
namespace {

// Joins words [from, to) with single spaces; `to` is cut to the word count and an empty range
// gives "". For the words a b c, join(words, 1, 3) gives "b c".
std::string join(const std::vector<Word>& words, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to && i < words.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += words[i].text;
  }
  return out;
}

}  // namespace

ScenarioRunner::ScenarioRunner(Engine& engine, SimulatedAds& ads, std::ostream& out,
                               std::ostream& err)
    : engine_(engine), ads_(ads), out_(out), err_(err) {
  // The engine's clock need not be at zero here, so both times begin at its current reading.
  start_time_ = engine_.time().unscaled_time();
  target_time_ = start_time_;
  add_actions(core_actions());
  add_queries(core_queries());
  add_actions(inspect_actions());
  add_queries(inspect_queries());
  add_actions(input_actions());
  add_queries(input_queries());
}

void ScenarioRunner::add_query(std::string name, int arity, Query query) {
  // Registering a name again replaces the earlier entry, so the last table to be added wins.
  queries_[std::move(name)] = {arity, std::move(query)};
}

void ScenarioRunner::add_action(std::string name, int min_args, int max_args, Action action) {
  actions_[std::move(name)] = {min_args, max_args, std::move(action)};
}

// Each handler copies the row's function pointer and name, so the rows need not outlive this call.
// It also captures `this`, so the runner must stay at its address while its handlers are in use.
void ScenarioRunner::add_queries(std::span<const QueryRow> rows) {
  for (const QueryRow& row : rows)
    add_query(std::string(row.name), row.arity,
              [this, run = row.query](const Args& a, std::optional<Failure>& fail) {
                return run(*this, a, fail);
              });
}

void ScenarioRunner::add_actions(std::span<const ActionRow> rows) {
  for (const ActionRow& row : rows)
    add_action(std::string(row.name), row.min_args, row.max_args,
               [this, run = row.action](const Args& a, std::optional<Failure>& fail) {
                 run(*this, a, fail);
               });
}

// Does not check the budget itself: callers ask may_run_frame first. A hook must not add another
// hook, because the loop is walking that vector.
void ScenarioRunner::frame() {
  for (auto& f : before_frame_) f();
  engine_.frame(frame_time_);
}

bool ScenarioRunner::may_run_frame() {
  if (!run_stopped_.empty()) return false;
  // With a budget of 100, frames 1 to 100 run and the request for frame 101 sets the stop reason.
  // The reason is never cleared, so later requests are refused too.
  if (frame_budget_ > 0 && frames_run_ >= frame_budget_) {
    run_stopped_ = "the scenario used up its " + std::to_string(frame_budget_) + " frames";
    return false;
  }
  ++frames_run_;
  return true;
}

void ScenarioRunner::run_frames(std::int64_t n) {
  for (std::int64_t i = 0; i < n && may_run_frame(); ++i) frame();
  // Moves the target to where the frames ended, so a following run_seconds counts from there.
  target_time_ = engine_.time().unscaled_time();
}

void ScenarioRunner::run_press_frame() {
  std::uint64_t before = engine_.scene_generation();
  run_frames(1);
  // A press that loaded a scene: give the new scene its first frame, as the
  // scene command does, so its starts have run.
  if (engine_.scene_generation() != before) run_frames(1);
}

void ScenarioRunner::run_seconds(double seconds) {
  // Aim at an exact running total so many short runs do not drift.
  target_time_ = std::max(target_time_, engine_.time().unscaled_time()) + seconds;
  // The small tolerance absorbs rounding: a clock a hair short of the target would otherwise cost
  // one extra frame.
  while (engine_.time().unscaled_time() < target_time_ - 1e-6 && may_run_frame()) {
    double before = engine_.time().unscaled_time();
    frame();
    // Adding a tiny step to a very large double can leave it unchanged, and then this loop would
    // never end.
    if (engine_.time().unscaled_time() <= before) {
      // The clock is too far on for this frame time to move it.
      run_stopped_ = "a frame of " + std::to_string(frame_time_) + " s no longer moves the clock";
      target_time_ = before;
      return;
    }
  }
}

SceneObject* ScenarioRunner::object(const Word& des, std::optional<Failure>& fail) {
  std::string error;
  // Null without an error means a well-formed designator that found nothing; `fail` stays unset,
  // so callers must handle the null themselves.
  SceneObject* o = resolve_designator(engine_.scene(), des.text, error);
  if (!error.empty()) fail = Failure{error};
  return o;
}

int ScenarioRunner::run_file(const std::filesystem::path& file) {
  std::error_code ec;
  // On Linux a folder can be opened as a stream but yields no lines, so it would pass as an empty
  // scenario with code 0. The error_code form does not throw; a missing path gives false and is
  // reported below.
  if (std::filesystem::is_directory(file, ec)) {
    err_ << "error: scenario file " << file.string() << " is a folder\n";
    return 2;
  }
  std::ifstream in(file);
  if (!in) {
    err_ << "error: cannot read scenario file " << file.string() << "\n";
    return 2;
  }
  return run(in);
}

int ScenarioRunner::run(std::istream& in) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string error;
    auto words = split_words(line, error);
    if (!words) {
      bad_line(number, error);
      return 2;
    }
    if (words->empty()) continue;
    if (!run_line(number, *words)) return 2;
    out_.flush();
  }
  return failed_ ? 1 : 0;
}

bool ScenarioRunner::bad_line(int number, const std::string& message) {
  err_ << "error: line " << number << ": " << message << "\n";
  return false;
}

bool ScenarioRunner::run_line(int number, const std::vector<Word>& words) {
  // A quoted "expect" is taken as an ordinary command name. words[0] exists because run skips
  // lines without words.
  bool expect = words[0].text == "expect" && !words[0].quoted;
  std::size_t first = expect ? 1 : 0;
  if (first >= words.size()) return bad_line(number, "expect needs a query");
  const std::string& name = words[first].text;
  auto a = actions_.find(name);
  if (auto q = queries_.find(name); q != queries_.end()) {
    // A query and an action may share a name: more words make it the action.
    bool more = words.size() - 1 > static_cast<std::size_t>(q->second.arity);
    if (expect || !more || a == actions_.end()) return run_query(number, words, expect, q->second);
  }
  if (expect) return bad_line(number, "\"" + name + "\" is not a query");
  if (a == actions_.end()) return bad_line(number, "unknown command \"" + name + "\"");
  return run_action(number, words, a->second);
}

bool ScenarioRunner::run_query(int number, const std::vector<Word>& words, bool expect,
                               const QueryEntry& entry) {
  std::size_t first = expect ? 1 : 0;
  const std::string& name = words[first].text;
  std::size_t arity = static_cast<std::size_t>(entry.arity);
  std::size_t have = words.size() - first - 1;
  // An expectation may have extra words, which are the wanted value. With arity 1, `expect q a 5`
  // has 2 words after the name: `a` is the argument and `5` is wanted.
  if (have < arity || (!expect && have > arity))
    return bad_line(number, name + " takes " + std::to_string(arity) + " argument(s)");
  Args args(words.begin() + static_cast<std::ptrdiff_t>(first + 1),
            words.begin() + static_cast<std::ptrdiff_t>(first + 1 + arity));
  std::optional<Failure> fail;
  QueryValue value = entry.query(args, fail);
  if (fail) return bad_line(number, fail->message);
  std::string label = name == "scenename" ? "scene" : name;
  std::string subject = join(words, first + 1, first + 1 + arity);
  // The text a log query looks for is shown as it is written.
  if (name == "log") subject = quote(words[first + 1].text);
  std::string line = label + (subject.empty() ? "" : " " + subject) + " = " + value.shown();
  if (!expect) {
    out_ << line << "\n";
    return true;
  }
  std::vector<Word> wanted(words.begin() + static_cast<std::ptrdiff_t>(first + 1 + arity),
                           words.end());
  std::string error;
  // Three outcomes: no value means the wanted words could not be compared and the line is bad,
  // true prints the line, and false records a failed expectation.
  auto ok = value.matches(wanted, error);
  if (!ok) return bad_line(number, "expect " + name + ": " + error);
  if (*ok) {
    out_ << line << "\n";
    return true;
  }
  std::string want;
  for (const auto& w : wanted) {
    if (!want.empty()) want += ' ';
    want += (value.kind == QueryValue::Kind::text || w.quoted) ? quote(w.text) : w.text;
  }
  out_ << "expect failed: line " << number << ": " << line << ", wanted " << want << "\n";
  // Returning true keeps the scenario going, so later expectations are still checked; run turns
  // the flag into exit code 1.
  failed_ = true;
  return true;
}

bool ScenarioRunner::run_action(int number, const std::vector<Word>& words,
                                const ActionEntry& entry) {
  const std::string& name = words[0].text;
  int have = static_cast<int>(words.size()) - 1;
  if (have < entry.min_args || have > entry.max_args) {
    std::string takes = std::to_string(entry.min_args);
    if (entry.min_args != entry.max_args) takes += " to " + std::to_string(entry.max_args);
    return bad_line(number, name + " takes " + takes + " argument(s)");
  }
  Args args(words.begin() + 1, words.end());
  std::optional<Failure> fail;
  if (observer_) observer_->begin_action(words);
  entry.action(args, fail);
  // Called before the failure checks, so a handler that sets `fail` still has its begin and end
  // paired.
  if (observer_) observer_->end_action();
  if (fail) return bad_line(number, fail->message);
  // Catches a run cut short by the budget or a stuck clock, which handlers do not have to report.
  // A handler's own failure is reported first.
  if (!run_stopped_.empty()) return bad_line(number, run_stopped_);
  return true;
}

}  // namespace ph::app

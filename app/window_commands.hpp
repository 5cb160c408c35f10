#pragma once
// Scenario commands about what the player sees: `screenshot PNG`, the
// advert overlay (`overlay`, `adclose`), and the scenario run the program does
// for --scenario, shared by the headless and the windowed program.
#include <functional>
#include <string>

namespace ph::app {

class ScenarioRunner;
struct Runtime;
struct Options;

// Writes what the window shows to a PNG; false with `error` set on failure.
using Screenshooter = std::function<bool(const std::string& file, std::string& error)>;

// Without a shooter (a headless run) `screenshot` fails with a message.
void add_window_commands(ScenarioRunner& runner, Screenshooter shoot);

// Runs --scenario FILE: the play commands and `screenshot`, after loading
// --scene if one was given; `at_end` runs once the file is done, and what it
// returns replaces a zero exit code. Returns the exit code.
// `setup` runs once the runner has its commands (the window's event queue).
int run_scenario(Runtime& rt, const Options& options, Screenshooter shoot,
                 const std::function<int(ScenarioRunner&)>& at_end = nullptr,
                 const std::function<void(ScenarioRunner&)>& setup = nullptr);

}  // namespace ph::app

#pragma once
// Scenario commands that play a stage the way a player would: walking the
// player to objects, turning, moving, jumping, freezing the teacher, and a
// few direct switches for tests.
namespace ph::app {
class ScenarioRunner;
void add_play_commands(ScenarioRunner& runner);
}  // namespace ph::app

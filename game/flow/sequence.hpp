#pragma once
// Scripted scenes (the stage intros and endings) as tables of steps: each
// step performs its actions, then waits a number of seconds of scaled time;
// after the last wait the scene finishes.
#include <span>
#include <string_view>

#include "engine/core/routine.hpp"
#include "engine/core/script.hpp"

namespace game {

template <class S>
struct SequenceStep {
  void (*actions)(S&);  // null: the step only waits
  float wait;
};

template <class S>
ph::Routine play_sequence(S& script, std::span<const SequenceStep<S>> steps, void (*finish)(S&)) {
  for (const SequenceStep<S>& step : steps) {
    if (step.actions) step.actions(script);
    co_await ph::wait_seconds(step.wait);
  }
  finish(script);
}

// The switches a scripted scene makes, in the words of its step table.
class SequenceScript : public ph::Script {
 public:
  // The audio source on the script's own object (set to play when switched on).
  void own_sound(bool on);
  void play_own_sound();
  // "The figure": the scene object named "OverpoweredGranny".
  ph::SceneObject* figure();
  void figure_path(bool on) { path(figure(), on); }
  void figure_tween(bool on);
  void figure_plays(std::string_view state) { plays(figure(), state); }
  void figure_turn(float degrees);
  void figure_sound(bool on) { sound(figure(), on); }
  void play_figure_sound() { play_sound(figure()); }

  void path(ph::SceneObject* o, bool on);
  void plays(ph::SceneObject* o, std::string_view state);
  void sound(ph::SceneObject* o, bool on);
  void play_sound(ph::SceneObject* o);
  void animator(ph::SceneObject* o, bool on);
  void faces(ph::SceneObject* who, ph::SceneObject* target);
  void show(ph::SceneObject* o, bool on);
  // Objects reached by name.
  ph::SceneObject* named(std::string_view name);
};

}  // namespace game

#pragma once
// What a mission step can do, in the words of the stage tables. An object
// named by a step that is missing or inactive when the step runs is skipped
// with a warning naming the stage, the step and the object.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.hpp"
#include "game/stage/mission_book.hpp"

namespace ph {
class SceneObject;
}

namespace game {

class raycastescript;

class MissionStep {
 public:
  MissionStep(raycastescript& probe, int stage, int step) : r(probe), stage_(stage), step_(step) {}

  // A dry run does nothing; it only notes what the step would miss in the
  // scene as loaded (the scene check uses it).
  struct DryRun {
    int pil_and_game = 0;  // what `read` gives: the check runs each step with 0, then 1
    std::vector<std::string> problems;
    std::vector<std::string> renamed_to;
  };
  MissionStep(raycastescript& probe, int stage, int step, DryRun& dry)
      : r(probe), stage_(stage), step_(step), dry_(&dry) {}

  raycastescript& r;

  // Runs a story step's effects, in order.
  void run(const std::vector<Effect>& effects);
  // The object a step names, as the step would see it now.
  ph::SceneObject* object(const ObjectRef& ref);

  // An object of the scene by name (active ones only), or a field of the
  // probe; null with a warning when it is not there.
  ph::SceneObject* named(std::string_view name);
  ph::SceneObject* field(ph::SceneObject* value, std::string_view field_name);
  // A field the probe itself fills with the object aimed at (hathi, Glov).
  ph::SceneObject* picked(ph::SceneObject* value, std::string_view field_name);

  void hide_button();
  void say(std::string_view text);
  void text(std::string_view text);
  void start_reveal();
  void put(std::string_view code);
  void take(std::string_view code);
  // The player now holds what the probe's flag stands for.
  void hold(bool raycastescript::*flag);
  void open_exit();
  void marker(bool on);
  void activate(ph::SceneObject* o, bool on);
  void image(ph::SceneObject* o, bool on);
  void renderer(ph::SceneObject* o, bool on);
  void animator(ph::SceneObject* o, bool on);
  void box_collider(ph::SceneObject* o, bool on);
  void sound(ph::SceneObject* o, bool on);
  void play_sound(ph::SceneObject* o);
  void play_state(ph::SceneObject* o, std::string_view state);
  void retag(ph::SceneObject* o, std::string_view tag);
  void path_follower(ph::SceneObject* o, bool on);
  void gravity(ph::SceneObject* o, bool on);
  void move_to(ph::SceneObject* what, ph::SceneObject* where);
  int read(std::string_view key);
  void write(std::string_view key, int value);
  void routine(ph::Routine routine);
  void rename(ph::SceneObject* o, std::string_view name);

 private:
  void missing(std::string_view what);
  int stage_;
  int step_;
  DryRun* dry_ = nullptr;
};

}  // namespace game

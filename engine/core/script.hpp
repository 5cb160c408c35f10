#pragma once
// Base of every game script. The engine calls the hooks in frame order; a
// script reaches the world through the helpers below.
#include <chrono>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

namespace ph {

class Collider;
class KeyValueStore;
class Time;
class AdDisplayService;
class RewardedVideoService;

class Script : public Component {
 public:
  // A field of type Script* takes any script: "object#SomeScript".
  static constexpr std::string_view kTypeName = "Script";

  // Once, the first frame the script is active and enabled.
  virtual void start() {}
  // Every frame while active and enabled.
  virtual void tick() {}
  // Every fixed step while active and enabled.
  virtual void physics_step() {}
  virtual void on_trigger_enter(Collider& /*other*/) {}
  virtual void on_collision_enter(Collider& /*other*/) {}

  bool started() const { return started_; }

  // Starts a routine owned by this script: it ends when the script's object
  // stops being active in the scene. Refused (with a log line) while the
  // object is not active, since it would end before its first wait.
  void start_routine(Routine routine);
  // Starts a routine owned by the scene instead: it runs whether or not this
  // script's object is active, and ends only when the scene unloads. For work
  // that must finish once begun, such as a notice that hides itself later.
  void start_scene_routine(Routine routine);
  void stop_routines();

 protected:
  KeyValueStore& store() const;
  const Time& time() const;
  void set_time_scale(double scale) const;
  SceneObject* find(std::string_view name) const;
  SceneObject* find_with_tag(std::string_view tag) const;
  // Loads take effect at the end of the frame.
  void load_scene(std::string_view name) const;
  void load_scene(int build_index) const;
  int scene_build_index() const;
  AdDisplayService& ad_display() const;
  RewardedVideoService& rewarded_video() const;
  // The engine's wall clock (UTC), which tests may set.
  std::chrono::system_clock::time_point utc_now() const;
  // Hands an address to the platform; false if it was not opened.
  bool open_url(std::string_view url) const;

 private:
  friend class Scene;
  bool started_ = false;
  bool start_queued_ = false;
};

}  // namespace ph

#pragma once
// The engine: time, the settings store, the current scene, the build list,
// the services the platform hands in (adverts, the wall clock, opening an
// address), and the frame that runs them in order.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/ad_services.hpp"
#include "engine/core/build_list.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/string_map.hpp"
#include "engine/core/time.hpp"

namespace ph {

class Engine;
class Input;
class Scene;
// Builds a scene by name; on failure returns null and fills `errors`.
using SceneFactory = std::function<std::unique_ptr<Scene>(
    Engine& engine, const std::string& name, int build_index, std::vector<std::string>& errors)>;

class Engine {
 public:
  // The store is required; a null one is an std::invalid_argument.
  explicit Engine(std::unique_ptr<KeyValueStore> store);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  // Unloads the scene, commits and checkpoints the store.
  ~Engine();

  KeyValueStore& store() { return *store_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  BuildList& build_list() { return build_list_; }
  const BuildList& build_list() const { return build_list_; }
  // The one source of the game's random numbers.
  std::mt19937& random() { return random_; }
  void seed(std::uint32_t seed) {
    seed_ = seed;
    random_.seed(seed);
  }
  std::uint32_t last_seed() const { return seed_; }

  // Until the platform hands in its adverts, none is ever ready and every
  // video fails.
  void set_ad_services(std::shared_ptr<RewardedVideoService> video,
                       std::shared_ptr<AdDisplayService> display);
  AdDisplayService& ad_display() { return *ad_display_; }
  RewardedVideoService& rewarded_video() { return *rewarded_video_; }

  // The current UTC time; an empty clock is the system clock.
  using WallClock = std::function<std::chrono::system_clock::time_point()>;
  void set_wall_clock(WallClock clock) { wall_clock_ = std::move(clock); }
  std::chrono::system_clock::time_point wall_clock_now() const;

  // What opens a web or store address; without one an address is only logged.
  // Returns whether the address was opened.
  using UrlOpener = std::function<bool(std::string_view url)>;
  void set_url_opener(UrlOpener opener) { url_opener_ = std::move(opener); }
  bool open_url(std::string_view url);

  void set_scene_factory(SceneFactory factory) { factory_ = std::move(factory); }
  Scene* scene() { return scene_.get(); }
  // Puts a scene built elsewhere (tests) in place of the current one.
  void set_scene(std::unique_ptr<Scene> scene);
  // Loads a scene by name now, between frames; one outside the build list
  // gets the index -1. On failure the current scene stays and `errors` says
  // why.
  bool load_scene_now(const std::string& name, std::vector<std::string>* errors = nullptr);
  // Loads at the end of the current frame, as scripts do.
  void request_load(std::string name);
  void request_load(int build_index);
  bool load_pending() const { return pending_load_.has_value(); }

  // Runs one frame that lasted `unscaled_dt` seconds of real time.
  void frame(double unscaled_dt);

  // Input to run at the start of the next frame (a button press, a tap).
  void queue_input(std::function<void()> action);
  // A callback for a later frame of the current scene; dropped if the scene
  // changes first, so it cannot reach objects that are gone.
  void post(std::function<void()> action);
  // Drawing, between the frame's updates and its end-of-frame routines.
  void set_render_hook(std::function<void()> hook) { render_hook_ = std::move(hook); }
  // Told of each frame as it starts, before its input is latched (a recording).
  void set_frame_hook(std::function<void(double unscaled_dt)> hook) {
    frame_hook_ = std::move(hook);
  }

  std::uint64_t scene_generation() const { return scene_generation_; }

  // The player's controls, latched at the start of each frame.
  Input& input() { return *input_; }
  // Switches for tools and tests that outlive scene loads; unset reads false.
  bool flag(std::string_view name) const;
  void set_flag(std::string_view name, bool on);

 private:
  void perform_load(const std::variant<std::string, int>& request);
  void replace_scene(std::unique_ptr<Scene> scene);

  std::unique_ptr<KeyValueStore> store_;
  Time time_;
  BuildList build_list_;
  std::uint32_t seed_ = std::mt19937::default_seed;
  std::mt19937 random_{seed_};
  std::shared_ptr<RewardedVideoService> rewarded_video_;
  std::shared_ptr<AdDisplayService> ad_display_;
  WallClock wall_clock_;
  UrlOpener url_opener_;
  SceneFactory factory_;
  std::unique_ptr<Scene> scene_;
  std::optional<std::variant<std::string, int>> pending_load_;
  std::vector<std::function<void()>> inputs_;
  struct Posted {
    std::uint64_t generation;
    std::function<void()> action;
  };
  std::vector<Posted> posted_;
  std::function<void()> render_hook_;
  std::function<void(double)> frame_hook_;
  std::unique_ptr<Input> input_;  // held apart so this header needs no math
  StringMap<bool> flags_;
  std::uint64_t scene_generation_ = 0;
};

}  // namespace ph

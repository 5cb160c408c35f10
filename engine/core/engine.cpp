/*
 * Runs the game frame by frame, holding the current scene and the settings store. frame() drains
 * queued input and posted callbacks, takes the scene through physics, starts, ticks, routines and
 * component updates, then draws and commits the store. A load asked for with request_load waits
 * until the end of the frame, so the scene is not destroyed while its own code is running. Each
 * replacement raises scene_generation_, which ties posted callbacks to the scene they were queued
 * under.
 */
#include "engine/core/engine.hpp"

#include <stdexcept>

#include "engine/core/input.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"

namespace ph {
namespace {

// Stands in until the platform hands in its adverts.
class NoAdverts final : public RewardedVideoService, public AdDisplayService {
 public:
  explicit NoAdverts(Engine& engine) : engine_(engine) {}
  bool isReady() override { return false; }
  void show(const std::string& placement, std::function<void(AdResult)> on_result) override {
    log_info("ads: no advert service; ", placement, " fails");
    // Posted instead of called here, so show() returns before the result arrives; a scene change
    // in between drops it.
    if (on_result) engine_.post([cb = std::move(on_result)] { cb(AdResult::Failed); });
  }
  void showVideoAd() override {}
  void showVideoOrInterstitial() override {}
  void showLargeBanner() override {}
  void hideLargeBanner() override {}
  void showRewardedVideoForCoins() override {}

 private:
  Engine& engine_;
};

}  // namespace

Engine::Engine(std::unique_ptr<KeyValueStore> store)
    : store_(std::move(store)), input_(std::make_unique<Input>()) {
  if (!store_) throw std::invalid_argument("engine: no settings store was given");
  auto none = std::make_shared<NoAdverts>(*this);
  // One object fills both roles, so both services are set from the start.
  rewarded_video_ = none;
  ad_display_ = none;
}

void Engine::set_ad_services(std::shared_ptr<RewardedVideoService> video,
                             std::shared_ptr<AdDisplayService> display) {
  if (!video || !display) throw std::invalid_argument("engine: an advert service is missing");
  rewarded_video_ = std::move(video);
  ad_display_ = std::move(display);
}

std::chrono::system_clock::time_point Engine::wall_clock_now() const {
  return wall_clock_ ? wall_clock_() : std::chrono::system_clock::now();
}

bool Engine::open_url(std::string_view url) {
  if (!url_opener_) {
    log_info("open_url: ", url, " (nothing to open it with here)");
    return false;
  }
  return url_opener_(url);
}

Engine::~Engine() {
  // The scene goes first, while the store still exists, so anything its teardown writes is caught
  // by the commit and checkpoint.
  scene_.reset();
  store_->commit();
  store_->checkpoint();
}

void Engine::set_scene(std::unique_ptr<Scene> scene) {
  replace_scene(std::move(scene));
}

void Engine::replace_scene(std::unique_ptr<Scene> scene) {
  // The old scene and its routines go before the new one wakes.
  scene_.reset();
  posted_.clear();
  // A batch that frame() has already swapped out is beyond the reach of the clear above. The new
  // number stops it: a callback posted under generation 4 is skipped once this is 5.
  ++scene_generation_;
  store_->checkpoint();
  scene_ = std::move(scene);
  if (scene_) scene_->awaken();
}

bool Engine::load_scene_now(const std::string& name, std::vector<std::string>* errors) {
  std::vector<std::string> local;
  std::vector<std::string>& errs = errors ? *errors : local;
  // A scene outside the build list (a test room) loads by name, with no index.
  int index = build_list_.index_of(name);
  if (!factory_) {
    errs.push_back("no scene factory is set");
    return false;
  }
  // Built while the old scene is still in place, so a null result leaves that one running.
  std::unique_ptr<Scene> built = factory_(*this, name, index, errs);
  if (!built) {
    for (const auto& e : errs) log_error("engine: ", e);
    log_error("engine: scene \"", name, "\" was not loaded; staying where we are");
    return false;
  }
  log_info("engine: loaded scene ", name, " (index ", index, ")");
  replace_scene(std::move(built));
  return true;
}

void Engine::request_load(std::string name) {
  // There is room for one request: a later one, by name or by index, replaces it.
  pending_load_ = std::move(name);
}
void Engine::request_load(int build_index) {
  pending_load_ = build_index;
}

void Engine::perform_load(const std::variant<std::string, int>& request) {
  if (const auto* name = std::get_if<std::string>(&request)) {
    load_scene_now(*name);
    return;
  }
  int index = std::get<int>(request);
  // An index is turned into a name first, so both kinds of request end in the same load; a
  // reserved slot or a bad index leaves the scene as it is.
  auto name = build_list_.name_at(index);
  if (!name) {
    log_error("engine: cannot load scene index ", index, ": no scene there");
    return;
  }
  load_scene_now(*name);
}

bool Engine::flag(std::string_view name) const {
  auto it = flags_.find(name);
  return it != flags_.end() && it->second;
}

void Engine::set_flag(std::string_view name, bool on) {
  flags_[std::string(name)] = on;
}

void Engine::queue_input(std::function<void()> action) {
  inputs_.push_back(std::move(action));
}

void Engine::post(std::function<void()> action) {
  posted_.push_back({scene_generation_, std::move(action)});
}

void Engine::frame(double unscaled_dt) {
  if (frame_hook_) frame_hook_(unscaled_dt);
  time_.begin_frame(unscaled_dt);
  input_->latch();

  // 1. Input, and callbacks posted by earlier frames.
  std::vector<std::function<void()>> inputs;
  // The queue is emptied before any action runs, so input queued by an action waits for the next
  // frame instead of growing the vector being walked.
  inputs.swap(inputs_);
  for (auto& action : inputs) action();
  std::vector<Posted> posted;
  posted.swap(posted_);
  for (auto& p : posted)
    if (p.generation == scene_generation_) p.action();

  if (scene_) {
    // 2. Fixed steps.
    while (time_.next_fixed_step()) scene_->run_physics_step();
    time_.end_fixed_steps();
    // 3. Starts, then ticks.
    scene_->run_starts();
    scene_->run_ticks();
    // 4. Routines whose wait is over.
    scene_->routines().resume_due(false);
    // 5. Animators, tweens, sounds.
    scene_->update_components(time_.delta_time(), time_.unscaled_delta_time());
  }
  // 6. Drawing, then end-of-frame routines.
  if (render_hook_) render_hook_();
  if (scene_) scene_->routines().resume_due(true);
  // 7. What changed in the store this frame.
  store_->commit();
  // 8. A scene load asked for during the frame.
  if (pending_load_) {
    auto request = std::move(*pending_load_);
    // Cleared before the load, so a request made while the new scene wakes survives and is served
    // at the end of the next frame.
    pending_load_.reset();
    perform_load(request);
  }
}

}  // namespace ph

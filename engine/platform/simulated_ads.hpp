#pragma once
// A simulated ad network for the desktop and headless builds. Whether an
// advert is ready and how a rewarded video ends follow one mode:
//   ready - adverts available, videos finish (the default)
//   none  - nothing available
//   fail  - adverts available, videos fail
//   skip  - adverts available, videos are skipped
// Every call is logged at info level and counted.
//
// Forced adverts (the pause video, the interstitials, the large banner) are
// a phone's: with them off, as on a desktop, those calls show nothing and
// say so, while a rewarded video the player chose still plays.
//
// Headless, a rewarded video ends at once and a shown overlay stays until
// close_overlay(). Interactive (the window), a video puts up a full-screen
// overlay with a countdown of real time and a close button: closing it early
// skips the video, letting it run out ends it by the mode. An interstitial
// has a close button only. Results still arrive on a later frame of the
// scene that asked, and not at all if that scene has gone meanwhile.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/ad_services.hpp"
#include "engine/ui/ui_layout.hpp"

namespace ph {

enum class AdMode { ready, none, fail, skip };

std::optional<AdMode> parse_ad_mode(std::string_view text);

class SimulatedAds : public RewardedVideoService, public AdDisplayService {
 public:
  // `post` delivers a callback on a later frame of the same scene.
  using Poster = std::function<void(std::function<void()>)>;
  // Pays a finished video of the service's own (showRewardedVideoForCoins);
  // the game says what it is worth.
  using Payout = std::function<void()>;

  SimulatedAds(Poster post, Payout payout);

  void set_mode(AdMode mode) { mode_ = mode; }
  void set_forced(bool on) { forced_ = on; }
  bool forced() const { return forced_; }
  AdMode mode() const { return mode_; }

  bool isReady() override;
  void show(const std::string& placement, std::function<void(AdResult)> on_result) override;
  void showVideoAd() override;
  void showVideoOrInterstitial() override;
  void showLargeBanner() override;
  void hideLargeBanner() override;
  void showRewardedVideoForCoins() override;

  // How many times an operation was called since the run began.
  std::int64_t count(std::string_view operation) const;
  bool banner_shown() const { return banner_; }
  // What is on screen now, for the window to draw: "", "video", "interstitial".
  const std::string& overlay() const { return overlay_; }
  // Takes the overlay down; an interactive video closed before its end is
  // skipped.
  void close_overlay();

  static constexpr double kVideoSeconds = 5;
  void set_interactive(bool on) { interactive_ = on; }
  bool interactive() const { return interactive_; }
  // Real seconds the video overlay has left; 0 without a running video.
  double seconds_left() const { return seconds_left_; }
  // The service's own notice ("" for none): shown for kNoticeSeconds of real
  // time when its own rewarded video fails. Only a window shows it; headless
  // the failure is a log line.
  const std::string& notice() const { return notice_; }
  static constexpr double kNoticeSeconds = 5;
  // Runs the video's and the notice's countdowns; call every frame with real time.
  void update(double real_dt);
  // An interstitial is loaded after a miss, for next time.
  bool interstitial_loaded() const { return interstitial_loaded_; }

 private:
  // A rewarded video's result, filled when its overlay goes; a posted poll
  // hands it over on the next frame.
  struct Pending {
    std::function<void(AdResult)> on_result;
    std::optional<AdResult> result;
  };

  void note(std::string_view operation, std::string_view detail = {});
  AdResult video_result() const;
  void start_video(std::function<void(AdResult)> on_result);
  void wait_for(std::shared_ptr<Pending> pending);
  void end_video(AdResult result, std::string_view how);

  Poster post_;
  Payout payout_;
  AdMode mode_ = AdMode::ready;
  bool banner_ = false;
  bool forced_ = true;
  bool interstitial_loaded_ = true;
  std::string overlay_;
  bool interactive_ = false;
  double seconds_left_ = 0;
  std::string notice_;
  double notice_left_ = 0;
  std::shared_ptr<Pending> pending_;
  std::map<std::string, std::int64_t, std::less<>> counts_;
};

class Engine;

// Makes simulated adverts the engine's advert services; callbacks are posted
// to the engine's current scene. The engine keeps them alive.
std::shared_ptr<SimulatedAds> install_simulated_ads(Engine& engine, SimulatedAds::Payout payout);

// Where the window draws an overlay's close button and the large banner strip,
// and where a press closes the overlay.
ScreenRect ad_close_button_rect(const UiLayout& layout);
ScreenRect ad_banner_rect(const UiLayout& layout);

}  // namespace ph

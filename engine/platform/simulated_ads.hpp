#pragma once
// A simulated ad network for the desktop and headless builds. Whether an
// advert is ready and how a rewarded video ends follow one mode:
//   ready - adverts available, videos finish (the default)
//   none  - nothing available
//   fail  - adverts available, videos fail
//   skip  - adverts available, videos are skipped
// Every call is logged at info level and counted.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/ads.hpp"

namespace ph {

enum class AdMode { ready, none, fail, skip };

std::optional<AdMode> parse_ad_mode(std::string_view text);

class SimulatedAds : public RewardedVideoService, public AdDisplayService {
 public:
  // `post` delivers a callback on a later frame of the same scene.
  using Poster = std::function<void(std::function<void()>)>;
  // Pays the service's own rewarded video (coins).
  using CoinPayer = std::function<void(int)>;

  SimulatedAds(Poster post, CoinPayer pay_coins);

  void set_mode(AdMode mode) { mode_ = mode; }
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
  void close_overlay() { overlay_.clear(); }
  // An interstitial is loaded after a miss, for next time.
  bool interstitial_loaded() const { return interstitial_loaded_; }

 private:
  void note(std::string_view operation, std::string_view detail = {});
  AdResult video_result() const;

  Poster post_;
  CoinPayer pay_coins_;
  AdMode mode_ = AdMode::ready;
  bool banner_ = false;
  bool interstitial_loaded_ = true;
  std::string overlay_;
  std::map<std::string, std::int64_t, std::less<>> counts_;
};

}  // namespace ph

#include "engine/platform/simulated_ads.hpp"

#include "engine/core/log.hpp"

namespace ph {

const char* to_string(AdResult result) {
  switch (result) {
    case AdResult::Failed:
      return "Failed";
    case AdResult::Skipped:
      return "Skipped";
    case AdResult::Finished:
      return "Finished";
  }
  return "?";
}

std::optional<AdMode> parse_ad_mode(std::string_view text) {
  if (text == "ready") return AdMode::ready;
  if (text == "none") return AdMode::none;
  if (text == "fail") return AdMode::fail;
  if (text == "skip") return AdMode::skip;
  return std::nullopt;
}

SimulatedAds::SimulatedAds(Poster post, CoinPayer pay_coins)
    : post_(std::move(post)), pay_coins_(std::move(pay_coins)) {}

void SimulatedAds::note(std::string_view operation, std::string_view detail) {
  ++counts_[std::string(operation)];
  if (detail.empty())
    log_info("ads: ", operation);
  else
    log_info("ads: ", operation, " (", detail, ")");
}

std::int64_t SimulatedAds::count(std::string_view operation) const {
  auto it = counts_.find(operation);
  return it == counts_.end() ? 0 : it->second;
}

AdResult SimulatedAds::video_result() const {
  switch (mode_) {
    case AdMode::fail:
      return AdResult::Failed;
    case AdMode::skip:
      return AdResult::Skipped;
    default:
      return AdResult::Finished;
  }
}

bool SimulatedAds::isReady() {
  bool ready = mode_ != AdMode::none;
  ++counts_["isReady"];
  log_debug("ads: isReady (", ready ? "ready" : "not ready", ")");
  return ready;
}

void SimulatedAds::show(const std::string& placement, std::function<void(AdResult)> on_result) {
  if (mode_ == AdMode::none) {
    note("show", placement + ": no video, Failed");
    if (on_result) post_([cb = std::move(on_result)] { cb(AdResult::Failed); });
    return;
  }
  AdResult result = video_result();
  note("show", placement + ": " + to_string(result));
  if (on_result) post_([cb = std::move(on_result), result] { cb(result); });
}

void SimulatedAds::showVideoAd() {
  bool ready = mode_ != AdMode::none;
  note("showVideoAd", ready ? "video" : "nothing ready");
  if (ready) overlay_ = "video";
}

void SimulatedAds::showVideoOrInterstitial() {
  if (mode_ != AdMode::none) {
    note("showVideoOrInterstitial", "video");
    overlay_ = "video";
  } else if (interstitial_loaded_) {
    note("showVideoOrInterstitial", "interstitial");
    overlay_ = "interstitial";
    interstitial_loaded_ = false;
  } else {
    note("showVideoOrInterstitial", "nothing ready, loading an interstitial");
    interstitial_loaded_ = true;
  }
}

void SimulatedAds::showLargeBanner() {
  note("showLargeBanner");
  banner_ = true;
}

void SimulatedAds::hideLargeBanner() {
  note("hideLargeBanner");
  banner_ = false;
}

void SimulatedAds::showRewardedVideoForCoins() {
  note("showRewardedVideoForCoins");
  show("rewardedVideo", [this](AdResult result) {
    if (result == AdResult::Finished) {
      if (pay_coins_) pay_coins_(50);
    } else if (result == AdResult::Failed) {
      log_info("ads: the video could not be shown");
    }
  });
}

}  // namespace ph

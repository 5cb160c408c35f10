/*
 * Plays the part of an advert service: the mode and the forced and interactive switches decide
 * what each call shows and how it ends. What is on screen is the overlay's name, and a positive
 * seconds_left_ marks a video that is counting down. Results never reach a caller from inside its
 * own call; they go through the poster, at once for a headless video or by a poll that waits for
 * the countdown. update() must run every frame, or an interactive video ends only by being closed.
 */
#include "engine/platform/simulated_ads.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace ph {

std::optional<AdMode> parse_ad_mode(std::string_view text) {
  if (text == "ready") return AdMode::ready;
  if (text == "none") return AdMode::none;
  if (text == "fail") return AdMode::fail;
  if (text == "skip") return AdMode::skip;
  return std::nullopt;
}

SimulatedAds::SimulatedAds(Poster post, Payout payout)
    : post_(std::move(post)), payout_(std::move(payout)) {}

void SimulatedAds::note(std::string_view operation, std::string_view detail) {
  ++counts_[std::string(operation)];
  if (detail.empty())
    log_info("ads: ", operation);
  else
    log_info("ads: ", operation, " (", detail, ")");
}

// The map's transparent comparison finds a string_view without building a string, and asking for
// an unknown operation adds no entry.
std::int64_t SimulatedAds::count(std::string_view operation) const {
  auto it = counts_.find(operation);
  return it == counts_.end() ? 0 : it->second;
}

// Read when a video ends, so a mode set while it runs decides the result. Anything but fail and
// skip finishes.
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
  // The fail and skip modes count as ready, since their videos do start.
  bool ready = mode_ != AdMode::none;
  ++counts_["isReady"];
  log_debug("ads: isReady (", ready ? "ready" : "not ready", ")");
  return ready;
}

void SimulatedAds::show(const std::string& placement, std::function<void(AdResult)> on_result) {
  if (mode_ == AdMode::none) {
    note("show", placement + ": no video, Failed");
    // Even a failure known at once is posted, so the caller is never called back before show()
    // returns.
    if (on_result) post_([cb = std::move(on_result)] { cb(AdResult::Failed); });
    return;
  }
  if (interactive_) {
    note("show", placement + ": video");
    start_video(std::move(on_result));
    return;
  }
  AdResult result = video_result();
  note("show", placement + ": " + to_string(result));
  if (on_result) post_([cb = std::move(on_result), result] { cb(result); });
}

namespace {
constexpr std::string_view kNoForced = "nothing shown: no forced adverts here";
}

void SimulatedAds::showVideoAd() {
  if (!forced_) {
    note("showVideoAd", kNoForced);
    return;
  }
  bool ready = mode_ != AdMode::none;
  note("showVideoAd", ready ? "video" : "nothing ready");
  if (ready) start_video(nullptr);
}

void SimulatedAds::showVideoOrInterstitial() {
  if (!forced_) {
    note("showVideoOrInterstitial", kNoForced);
    return;
  }
  if (mode_ != AdMode::none) {
    note("showVideoOrInterstitial", "video");
    start_video(nullptr);
  } else if (interstitial_loaded_) {
    // With the mode at none, calls alternate: the first shows the interstitial loaded from the
    // start, the second shows nothing and loads one, the third shows that.
    note("showVideoOrInterstitial", "interstitial");
    close_overlay();
    overlay_ = "interstitial";
    interstitial_loaded_ = false;
  } else {
    note("showVideoOrInterstitial", "nothing ready, loading an interstitial");
    interstitial_loaded_ = true;
  }
}

void SimulatedAds::start_video(std::function<void(AdResult)> on_result) {
  // One overlay at a time: a video still up when another starts is skipped.
  close_overlay();
  overlay_ = "video";
  // Headless, seconds_left_ stays 0, so update() leaves the overlay up until something closes it.
  if (!interactive_) return;
  seconds_left_ = kVideoSeconds;
  if (!on_result) return;
  pending_ = std::make_shared<Pending>();
  pending_->on_result = std::move(on_result);
  wait_for(pending_);
}

// Each poll posts the next one until a result is there. The poll owns a share of the pending
// record, so the record outlives end_video() letting go of it.
void SimulatedAds::wait_for(std::shared_ptr<Pending> pending) {
  // Polled through post() frame by frame, so a scene change drops the
  // callback with everything else posted by that scene.
  post_([this, pending = std::move(pending)]() mutable {
    if (pending->result)
      pending->on_result(*pending->result);
    else
      wait_for(std::move(pending));
  });
}

void SimulatedAds::end_video(AdResult result, std::string_view how) {
  log_info("ads: video ", how, ", ", to_string(result));
  // The result must be written before the reset, as the waiting poll reads it through its own
  // share.
  if (pending_) pending_->result = result;
  pending_.reset();
  overlay_.clear();
  seconds_left_ = 0;
}

void SimulatedAds::update(double real_dt) {
  // Frame times summed up leave crumbs; a microsecond left is the end.
  if (!notice_.empty()) {
    notice_left_ -= real_dt;
    if (notice_left_ <= 1e-6) notice_.clear();
  }
  if (overlay_ != "video" || seconds_left_ <= 0) return;
  seconds_left_ -= real_dt;
  if (seconds_left_ <= 1e-6) end_video(video_result(), "ran to its end");
}

void SimulatedAds::close_overlay() {
  if (overlay_.empty()) return;
  // Only a running interactive video has time left and a result to settle; an interstitial or a
  // headless video is simply cleared.
  if (overlay_ == "video" && seconds_left_ > 0) {
    end_video(AdResult::Skipped, "closed early");
    return;
  }
  log_info("ads: ", overlay_, " closed");
  overlay_.clear();
}

void SimulatedAds::showLargeBanner() {
  if (!forced_) {
    note("showLargeBanner", kNoForced);
    return;
  }
  note("showLargeBanner");
  banner_ = true;
}

void SimulatedAds::hideLargeBanner() {
  // Not tied to forced adverts, so a banner shown before they were switched off can still be taken
  // down.
  note("hideLargeBanner");
  banner_ = false;
}

void SimulatedAds::showRewardedVideoForCoins() {
  note("showRewardedVideoForCoins");
  // Going through show() also counts a "show", and it plays with forced adverts off. A skipped
  // video pays nothing and gives no notice.
  show("rewardedVideo", [this](AdResult result) {
    if (result == AdResult::Finished) {
      if (payout_) payout_();
    } else if (result == AdResult::Failed) {
      log_info("ads: the video could not be shown");
      if (interactive_) {
        notice_ = "The video could not be shown";
        notice_left_ = kNoticeSeconds;
      }
    }
  });
}

std::shared_ptr<SimulatedAds> install_simulated_ads(Engine& engine, SimulatedAds::Payout payout) {
  // One object serves as both advert services. Its poster holds the engine by reference, so the
  // engine must outlive any use of it.
  auto ads = std::make_shared<SimulatedAds>(
      [&engine](std::function<void()> action) { engine.post(std::move(action)); },
      std::move(payout));
  engine.set_ad_services(ads, ads);
  return ads;
}

ScreenRect ad_close_button_rect(const UiLayout& layout) {
  return layout.place(layout.window_rect(), {1, 1}, {-60, -60}, {80, 80});
}

ScreenRect ad_banner_rect(const UiLayout& layout) {
  return layout.place(layout.window_rect(), {0.5f, 0}, {0, 50}, {640, 100});
}

}  // namespace ph

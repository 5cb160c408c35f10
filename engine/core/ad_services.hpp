#pragma once
// The advertising services the game calls. Calls never block; results come
// back later, on the main thread. The platform implements them and hands them
// to the Engine.
#include <functional>
#include <string>

namespace ph {

enum class AdResult { Failed = 0, Skipped = 1, Finished = 2 };

const char* to_string(AdResult result);

class RewardedVideoService {
 public:
  virtual ~RewardedVideoService() = default;
  virtual bool isReady() = 0;
  // Plays a video; `on_result` is called once, after it, on a later frame.
  virtual void show(const std::string& placement, std::function<void(AdResult)> on_result) = 0;
};

class AdDisplayService {
 public:
  virtual ~AdDisplayService() = default;
  virtual void showVideoAd() = 0;
  virtual void showVideoOrInterstitial() = 0;
  virtual void showLargeBanner() = 0;
  virtual void hideLargeBanner() = 0;
  virtual void showRewardedVideoForCoins() = 0;
};

}  // namespace ph

#pragma once
// The fortune wheel: a video earns one spin, a spin costs TurnCost coins,
// turns the wheel five turns and a random sector in 4 seconds, and pays the
// sector's prize. Each change of balance is stored when it happens; the
// label then counts to it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/script.hpp"

namespace ph {
class Button;
class TextLabel;
}  // namespace ph

namespace game {

class FortuneWheelManager : public ph::Script {
  PH_COMPONENT(FortuneWheelManager)
 public:
  static constexpr float kSpinSeconds = 4;
  static constexpr int kSectors = 12;

  bool _isStarted = false;
  std::vector<float> _sectorsAngles;  // 30, 60, ... 360, rebuilt at every spin
  float _finalAngle = 0;              // degrees about Z where the spin ends; negative
  float _startAngle = 0;
  float _currentLerpRotationTime = 0;
  ph::Button* TurnButton = nullptr;
  ph::SceneObject* Circle = nullptr;
  ph::TextLabel* CoinsDeltaText = nullptr;
  ph::TextLabel* CurrentCoinsText = nullptr;
  std::int32_t TurnCost = 300;
  std::int32_t CurrentCoinsAmount = 0;
  std::int32_t PreviousCoinsAmount = 0;
  std::string zoneId = "rewardedVideo";
  ph::SceneObject* msg = nullptr;

  void start() override;
  void tick() override;

  // Buttons.
  void TurnWheel();
  void ad();
  void HOME();
  void Rewardedvideo();

  // A spin that lands on the sector at `index` (0 to 11); TurnWheel picks
  // the index at random. For tests and tools that need a known sector.
  void spin_sector(int index);
  // The prize of the sector the wheel stopped at (`_startAngle` cut to a
  // whole number).
  static std::int32_t prize_at(float start_angle);

 private:
  void GiveAwardByAngle();
  void RewardCoins(std::int32_t coins);
  ph::Routine UpdateCoinsAmount();
  ph::Routine HideCoinsDelta();
  void show_delta(const std::string& text);
  void button_look();
};

}  // namespace game

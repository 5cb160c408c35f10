/*
 * Spins a twelve-sector wheel and keeps the coin balance in step with it. spin_sector fixes the
 * end angle and charges the cost at once; tick then eases the wheel towards that angle and, when
 * the time is up, reduces the angle to one turn and pays the prize found there. The balance goes
 * to the store straight away, while routines count the label to it and hide the change text. The
 * store's ad value decides whether the button may be pressed: a watched video sets it to 1 and a
 * spin sets it back to 0.
 */
#include "game/meta/fortune_wheel_manager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "engine/core/ad_services.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text_label.hpp"
#include "game/common/object_ops.hpp"
#include "game/common/rewarded_video.hpp"
#include "game/state/keys.hpp"

namespace game {

PH_DESCRIBE_TYPE(FortuneWheelManager) {
  using F = FortuneWheelManager;
  t.field("_isStarted", &F::_isStarted);
  t.field("_sectorsAngles", &F::_sectorsAngles);
  t.field("_finalAngle", &F::_finalAngle);
  t.field("_startAngle", &F::_startAngle);
  t.field("_currentLerpRotationTime", &F::_currentLerpRotationTime);
  t.field("TurnButton", &F::TurnButton);
  t.field("Circle", &F::Circle);
  t.field("CoinsDeltaText", &F::CoinsDeltaText);
  t.field("CurrentCoinsText", &F::CurrentCoinsText);
  t.field("TurnCost", &F::TurnCost);
  t.field("CurrentCoinsAmount", &F::CurrentCoinsAmount);
  t.field("PreviousCoinsAmount", &F::PreviousCoinsAmount);
  t.field("zoneId", &F::zoneId);
  t.field("msg", &F::msg);
  t.op("TurnWheel", &F::TurnWheel);
  t.op("ad", &F::ad);
  t.op("HOME", &F::HOME);
  t.op("Rewardedvideo", &F::Rewardedvideo);
}

namespace {

// Balances are 32-bit like the store's; a long run of prizes stops at the
// limit instead of overflowing.
std::int32_t saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void set_text(ph::TextLabel* label, std::int64_t value) {
  if (label) label->text = std::to_string(value);
}

}  // namespace

// Both amounts start equal, so the first count begins from the balance on show.
void FortuneWheelManager::start() {
  CurrentCoinsAmount = store().get_int(keys::coins);
  PreviousCoinsAmount = CurrentCoinsAmount;
  set_text(CurrentCoinsText, CurrentCoinsAmount);
}

void FortuneWheelManager::TurnWheel() {
  std::uniform_int_distribution<int> pick(0, kSectors - 1);
  spin_sector(pick(engine().random()));
}

// The sector's end angle also decides the prize. Index 2 gives 90 degrees, so the spin ends at
// -1890, which tick reduces to -90, and prize_at(-90) is 700. Index 11 gives 360, which reduces to
// 0 and pays 1000.
void FortuneWheelManager::spin_sector(int index) {
  _currentLerpRotationTime = 0;
  _sectorsAngles.clear();
  for (int k = 1; k <= kSectors; ++k) _sectorsAngles.push_back(30.0f * static_cast<float>(k));
  // A caller may pass any index; one out of range lands on the nearest end sector.
  index = std::clamp(index, 0, kSectors - 1);
  float sector = _sectorsAngles[static_cast<std::size_t>(index)];

  _isStarted = true;
  PreviousCoinsAmount = CurrentCoinsAmount;
  // Five full turns plus the sector, clockwise.
  _finalAngle = -(sector + 1800.0f);
  CurrentCoinsAmount = saturate(std::int64_t{CurrentCoinsAmount} - TurnCost);
  // Stored now, not when the label has counted: leaving at once still pays.
  store().set_int(keys::coins, CurrentCoinsAmount);
  show_delta("-" + std::to_string(TurnCost));
  start_routine(HideCoinsDelta());
  start_routine(UpdateCoinsAmount());
  // This uses up the earned spin: once the wheel stops, button_look keeps the button off until
  // another video sets the value to 1.
  store().set_int(keys::ad, 0);
}

// Runs at every tick, so a change in the store shows without a call from the code that made it. A
// stored value other than 0 or 1 leaves the button as it was.
void FortuneWheelManager::button_look() {
  if (!TurnButton) return;
  ph::Image* image = TurnButton->object().get<ph::Image>();
  auto look = [&](bool on) {
    TurnButton->interactable = on;
    if (image) image->set_color({1, 1, 1, on ? 1.0f : 0.5f});
  };
  if (_isStarted) {
    look(false);
    return;
  }
  int earned = store().get_int(keys::ad);
  if (earned == 1)
    look(true);
  else if (earned == 0)
    look(false);
}

void FortuneWheelManager::tick() {
  button_look();
  if (!_isStarted) return;
  _currentLerpRotationTime += static_cast<float>(time().delta_time());
  // Holding the time at kSpinSeconds makes the last frame land exactly on the final angle, however
  // long that frame was.
  if (_currentLerpRotationTime > kSpinSeconds) {
    _currentLerpRotationTime = kSpinSeconds;
    _isStarted = false;
    // The next spin starts from this angle, which is the same pose as the final one without the
    // full turns. It must be set before GiveAwardByAngle, which reads the prize from it.
    _startAngle = std::fmod(_finalAngle, 360.0f);
    GiveAwardByAngle();
    start_routine(HideCoinsDelta());
  }
  float t = _currentLerpRotationTime / kSpinSeconds;
  // A smooth step from 0 to 1 that starts and ends at zero speed: half way through the time it
  // gives 0.125 * 4 = 0.5. At the end it gives exactly 1, so the new _startAngle cancels out below
  // and the wheel is drawn at _finalAngle.
  float eased = std::clamp(t * t * t * (t * (6 * t - 15) + 10), 0.0f, 1.0f);
  float angle = _startAngle + (_finalAngle - _startAngle) * eased;
  if (Circle) Circle->set_local_rotation(ph::Quat::euler({0, 0, angle}));
}

// The test is written as a negated "less than" so that a NaN also takes the early return. The cast
// drops the fraction towards zero, so -90.7 counts as -90.
std::int32_t FortuneWheelManager::prize_at(float start_angle) {
  // Only a scene that sets a wild start angle gets here; keep the cast defined.
  if (!(std::fabs(start_angle) < 1e6f)) return 300;
  switch (static_cast<int>(start_angle)) {
    case 0:
      return 1000;
    case -30:
      return 100;
    case -60:
      return 300;
    case -90:
      return 700;
    case -120:
      return 100;
    case -150:
      return 200;
    case -180:
      return 900;
    case -210:
      return 100;
    case -240:
      return 300;
    case -270:
      return 500;
    case -300:
      return 100;
    case -330:
      return 200;
    default:
      return 300;
  }
}

void FortuneWheelManager::GiveAwardByAngle() {
  RewardCoins(prize_at(_startAngle));
}

void FortuneWheelManager::RewardCoins(std::int32_t coins) {
  CurrentCoinsAmount = saturate(std::int64_t{CurrentCoinsAmount} + coins);
  // The prize is the player's the moment it shows.
  store().set_int(keys::coins, CurrentCoinsAmount);
  show_delta("+" + std::to_string(coins));
  start_routine(UpdateCoinsAmount());
}

void FortuneWheelManager::show_delta(const std::string& text) {
  if (!CoinsDeltaText) return;
  CoinsDeltaText->text = text;
  set_active(&CoinsDeltaText->object(), true);
}

// Counts the label over half a second from the previous amount to the current one. From 1000 to
// 700, a quarter of a second in, it shows 1000 + (-300 * 0.5) = 850. The difference is taken in
// double because two 32-bit balances can lie further apart than an int holds.
ph::Routine FortuneWheelManager::UpdateCoinsAmount() {
  double elapsed = 0;
  while (elapsed < 0.5) {
    double step = static_cast<double>(CurrentCoinsAmount) - PreviousCoinsAmount;
    set_text(CurrentCoinsText,
             static_cast<std::int64_t>(std::floor(PreviousCoinsAmount + step * (elapsed * 2))));
    elapsed += time().delta_time();
    co_await ph::end_of_frame();
  }
  // Closes the gap, so the prize's count starts from the balance left after the cost.
  PreviousCoinsAmount = CurrentCoinsAmount;
  set_text(CurrentCoinsText, CurrentCoinsAmount);
}

ph::Routine FortuneWheelManager::HideCoinsDelta() {
  co_await ph::wait_seconds(1);
  if (CoinsDeltaText) set_active(&CoinsDeltaText->object(), false);
}

void FortuneWheelManager::ad() {
  Rewardedvideo();
}

// The reward is just a value in the store; tick finds it there and lights the button.
void FortuneWheelManager::Rewardedvideo() {
  offer_rewarded_video(
      *this, msg, [this] { store().set_int(keys::ad, 1); }, zoneId);
}

void FortuneWheelManager::HOME() {
  load_scene("MAINSCREEN");
}

}  // namespace game

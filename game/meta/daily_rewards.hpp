#pragma once
// The daily reward: one reward per UTC calendar day, claimed from a panel of
// its own. The scene sets the rewards (amount and unit, taken in turn and
// starting over after the last) and the store keys it writes for the game:
//
//   { "type": "DailyRewards",
//     "rewards": [{ "amount": 50, "unit": "coins" }, { "amount": 100, "unit": "coins" }],
//     "status_label": "dailystatus#TextLabel", "message_label": "dailymessage#TextLabel",
//     "claim_button": "claimbtn#Button" }
//
// A reward is ready when none was ever claimed, or when the UTC date now is
// later than the date of the last claim (by the engine's wall clock). Whenever it finds one ready
// (at start and every `check_seconds`) it writes 0 to `timer_key`. A claim of an amount of 1 or
// more writes the amount to `reward_key` and adds it to `coins_key`; a smaller amount is a reward
// of its unit alone and adds nothing. The last claim is kept in the store under its own keys.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/script.hpp"
#include "engine/scene_files/field_codec_fwd.hpp"
#include "game/state/keys.hpp"

namespace ph {

class TextLabel;
class Button;

struct DailyReward {
  std::int32_t amount = 0;
  std::string unit;
};

template <>
struct FieldCodec<DailyReward> {
  static constexpr bool is_reference = false;
  static std::string expected() { return "{\"amount\": whole number, \"unit\": string}"; }
  static std::string read(const nlohmann::json& j, RefResolver& r, DailyReward& out);
  static nlohmann::json write(const DailyReward& v);
};

class DailyRewards : public Script {
  PH_COMPONENT(DailyRewards)
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  // Dates are reckoned in whole seconds: the clock's own ticks would overflow
  // long before the year 9999 that a stored date may name.
  using Seconds = std::chrono::sys_seconds;

  std::vector<DailyReward> rewards;
  TextLabel* status_label = nullptr;
  TextLabel* message_label = nullptr;
  Button* claim_button = nullptr;  // interactable only while a reward is ready
  std::string timer_key{game::keys::timer};
  std::string reward_key{game::keys::reward};
  std::string coins_key{game::keys::coins};
  float check_seconds = 5;  // real time between checks for a ready reward

  // Its own store keys: the last claim as "YYYY-MM-DDTHH:MM:SSZ" (a string,
  // since the store's ints run out in 2038) and the index of the next reward.
  static constexpr std::string_view kLastClaimKey = "dailyrewards.lastclaim";
  static constexpr std::string_view kDayKey = "dailyrewards.day";

  void start() override;
  void tick() override;

  // Buttons.
  void claim();
  // Hides the panel: switches off the canvas on this object.
  void close();

  bool ready() const;
  // Whole seconds until the next reward is ready; 0 while one is.
  std::int64_t seconds_left() const;

 private:
  Seconds now() const;
  // None if no reward was ever claimed; now, for a stored date that does not read.
  std::optional<Seconds> last_claim() const;
  void check();
  void mend_last_claim();
  void show_status();

  double since_check_ = 0;
  std::string reported_;  // the unreadable date logged last
};

// "YYYY-MM-DDTHH:MM:SSZ" and back, years 1970 to 9999; nullopt for anything else.
std::string format_utc(DailyRewards::Seconds t);
std::optional<DailyRewards::Seconds> parse_utc(std::string_view text);
// "HH:MM:SS", hours as many digits as they need.
std::string format_hms(std::int64_t seconds);

}  // namespace ph

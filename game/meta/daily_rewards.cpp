/*
 * Gives one reward per UTC calendar day and shows when the next is due. The time of the last claim
 * and the index of the next reward live in the key-value store, and ready() and seconds_left() are
 * worked out afresh from the stored time. start() and tick() mend a damaged time through check()
 * and refresh the label and button; claim() pays out, then stores the new time and index.
 * format_utc() and parse_utc() must agree on the text form, since one reads what the other wrote.
 */
#include "game/meta/daily_rewards.hpp"

#include <cinttypes>
#include <cstdio>
#include <utility>

#include "engine/core/engine.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/text_label.hpp"

namespace ph {

using std::chrono::days;
using std::chrono::floor;
using std::chrono::seconds;

PH_DESCRIBE_TYPE(DailyRewards) {
  t.field("rewards", &DailyRewards::rewards);
  t.field("status_label", &DailyRewards::status_label);
  t.field("message_label", &DailyRewards::message_label);
  t.field("claim_button", &DailyRewards::claim_button);
  t.field("timer_key", &DailyRewards::timer_key);
  t.field("reward_key", &DailyRewards::reward_key);
  t.field("coins_key", &DailyRewards::coins_key);
  t.field("check_seconds", &DailyRewards::check_seconds);
  t.op("claim", &DailyRewards::claim);
  t.op("close", &DailyRewards::close);
}

// Both keys are required and any other is refused, so a misspelt key is reported and not ignored.
// `out` is only written once everything has been read, so a failure leaves it as it was.
std::string FieldCodec<DailyReward>::read(const nlohmann::json& j, RefResolver& r,
                                          DailyReward& out) {
  if (!j.is_object() || !j.contains("amount") || !j.contains("unit"))
    return "expected " + expected() + ", got " + describe_json(j);
  for (const auto& [key, value] : j.items())
    if (key != "amount" && key != "unit") return "unknown key \"" + key + "\" in a reward";
  DailyReward v;
  if (std::string err = FieldCodec<std::int32_t>::read(j["amount"], r, v.amount); !err.empty())
    return "amount: " + err;
  if (std::string err = FieldCodec<std::string>::read(j["unit"], r, v.unit); !err.empty())
    return "unit: " + err;
  out = std::move(v);
  return {};
}

nlohmann::json FieldCodec<DailyReward>::write(const DailyReward& v) {
  return {{"amount", v.amount}, {"unit", v.unit}};
}

namespace {

// Fills `{0}` and `{1}` in a message.
std::string fill(std::string_view pattern, std::string_view a, std::string_view b = {}) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.substr(i, 3) == "{0}") {
      out += a;
      // Together with the loop's own step this skips the three characters of the placeholder.
      // Inserted text is not searched again.
      i += 2;
    } else if (pattern.substr(i, 3) == "{1}") {
      out += b;
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// Meant for the short fixed pieces cut out by parse_utc(), at most four characters, so `out`
// cannot overflow. Signs and spaces are refused.
bool digits(std::string_view s, int& out) {
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::string format_utc(DailyRewards::Seconds t) {
  // Splits the time into whole days for the date and the remainder for the clock.
  auto day = floor<days>(t);
  std::chrono::year_month_day ymd{day};
  std::chrono::hh_mm_ss hms{floor<seconds>(t - day)};
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

// Accepts exactly the 20-character form that format_utc() writes for years up to 9999. The length
// is tested first, which keeps the fixed positions and substr() calls within the text.
std::optional<DailyRewards::Seconds> parse_utc(std::string_view s) {
  if (s.size() != 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' ||
      s[16] != ':' || s[19] != 'Z')
    return std::nullopt;
  int y, mo, d, h, mi, se;
  if (!digits(s.substr(0, 4), y) || !digits(s.substr(5, 2), mo) || !digits(s.substr(8, 2), d) ||
      !digits(s.substr(11, 2), h) || !digits(s.substr(14, 2), mi) || !digits(s.substr(17, 2), se))
    return std::nullopt;
  std::chrono::year_month_day ymd{std::chrono::year{y},
                                  std::chrono::month{static_cast<unsigned>(mo)},
                                  std::chrono::day{static_cast<unsigned>(d)}};
  // ok() refuses days that do not exist, such as 30 February.
  if (y < 1970 || !ymd.ok() || h > 23 || mi > 59 || se > 59) return std::nullopt;
  return std::chrono::sys_days{ymd} + std::chrono::hours{h} + std::chrono::minutes{mi} +
         seconds{se};
}

// Hours are not wrapped into days: 90061 seconds become 25:01:01. Negative input shows as zero.
std::string format_hms(std::int64_t s) {
  if (s < 0) s = 0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, s / 3600, s / 60 % 60,
                s % 60);
  return buf;
}

DailyRewards::Seconds DailyRewards::now() const {
  return floor<seconds>(utc_now());
}

std::optional<DailyRewards::Seconds> DailyRewards::last_claim() const {
  const std::string& stored = store().get_string(kLastClaimKey);
  // Nothing stored means no claim has been made yet, which ready() takes as a reward being due.
  if (stored.empty()) return std::nullopt;
  // Unreadable: as if claimed now, so a damaged date never gives a reward.
  return parse_utc(stored).value_or(now());
}

// Compares calendar days in UTC, not 24-hour stretches: after a claim at 23:59 the next reward is
// ready one minute later, at midnight.
bool DailyRewards::ready() const {
  auto last = last_claim();
  // A clock set back before the last claim gives a date no later than it, so
  // changing the date backwards never makes a reward ready.
  return !last || floor<days>(now()) > floor<days>(*last);
}

std::int64_t DailyRewards::seconds_left() const {
  auto last = last_claim();
  if (!last || ready()) return 0;
  // Counts to the midnight after the last claim. Claimed at 10:00 and asked at 22:30 on the same
  // day, that is 5400 seconds, shown as 01:30:00.
  auto next = floor<days>(*last) + days{1};
  return std::chrono::ceil<seconds>(next - now()).count();
}

void DailyRewards::start() {
  check();
  show_status();
}

void DailyRewards::mend_last_claim() {
  KeyValueStore& s = store();
  const std::string stored = s.get_string(kLastClaimKey);
  if (stored.empty() || parse_utc(stored)) return;
  // A date that does not read (or lies outside 1970 to 9999) counts as a
  // claim made now: no free reward, and the next one is due tomorrow. It is
  // rewritten so that this is logged once.
  const std::string fixed = format_utc(now());
  // Remembers the text already warned about, so the log is not filled on each check when the
  // rewrite below is skipped and the bad value stays.
  if (stored != reported_)
    log_warn("daily rewards: unreadable last claim \"", stored, "\"; counted as claimed at ",
             fixed);
  reported_ = stored;
  // Only stored if it reads back; with the clock outside 1970 to 9999 the replacement would be
  // just as unreadable.
  if (parse_utc(fixed)) s.set_string(kLastClaimKey, fixed);
}

void DailyRewards::tick() {
  since_check_ += engine().time().unscaled_delta_time();
  // The store is only looked after every `check_seconds`, while the status is refreshed on each
  // tick so that the countdown keeps moving.
  if (since_check_ >= check_seconds) {
    since_check_ = 0;
    check();
  }
  show_status();
}

void DailyRewards::check() {
  // Mending goes first, so that ready() judges the repaired date.
  mend_last_claim();
  if (ready()) store().set_int(timer_key, 0);
}

void DailyRewards::show_status() {
  // Asked once, so the text and the button agree even if midnight passes in between. Both targets
  // are optional.
  bool is_ready = ready();
  if (status_label)
    status_label->text =
        is_ready ? std::string("You can claim your reward!")
                 : fill("Come back in {0} for your next reward", format_hms(seconds_left()));
  if (claim_button) claim_button->interactable = is_ready;
}

void DailyRewards::claim() {
  // Tested again here because the button only reflects the last show_status(), and a second call
  // on the same day must give nothing.
  if (!ready()) return;
  if (rewards.empty()) {
    log_warn("daily rewards: \"", object().path(), "\" has no rewards to give");
    return;
  }
  KeyValueStore& s = store();
  std::int32_t day = s.get_int(kDayKey);
  const auto count = static_cast<std::int32_t>(rewards.size());
  // The stored index may not fit the list, for instance after rewards were removed; it then starts
  // over at the first.
  if (day < 0 || day >= count) day = 0;
  const DailyReward& r = rewards[static_cast<std::size_t>(day)];
  std::string text;
  // An amount below 1 marks a reward without coins: only its unit is named in the message and
  // neither coin value is touched.
  if (r.amount >= 1) {
    s.set_int(reward_key, r.amount);
    s.add_int(coins_key, s.get_int(reward_key));
    text = fill("You got {0} {1}!", std::to_string(r.amount), r.unit);
  } else {
    text = fill("You got {0}!", r.unit);
  }
  // Storing the time is what makes ready() false, so it has to come before show_status() below,
  // which then shows the countdown.
  s.set_string(kLastClaimKey, format_utc(now()));
  // Moves on per claim, not per calendar day, so missed days skip no reward. With 7 rewards index
  // 6 is followed by 0.
  s.set_int(kDayKey, (day + 1) % count);
  log_info("daily rewards: claimed day ", day + 1, ": ", text);
  if (message_label) message_label->text = text;
  show_status();
}

void DailyRewards::close() {
  // Hides the canvas on this same object; without one nothing happens.
  if (auto* canvas = object().get<Canvas>()) canvas->set_enabled(false);
}

}  // namespace ph

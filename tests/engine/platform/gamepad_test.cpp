/*
 * Checks the pure functions that turn controller input into the game's terms: buttons into key
 * names, raw stick readings into a vector, and that vector into one arrow key for menus. No
 * controller or state is needed, since the menu function is passed the key held so far.
 */
#include "engine/platform/gamepad.hpp"

#include <gtest/gtest.h>

namespace ph {
namespace {

TEST(Gamepad, ButtonsStandForTheGamesKeys) {
  struct Case {
    PadButton button;
    const char* key;
  };
  for (const Case& c :
       {Case{PadButton::a, "Space"}, Case{PadButton::x, "E"}, Case{PadButton::y, "F"},
        Case{PadButton::b, "Escape"}, Case{PadButton::start, "Escape"},
        Case{PadButton::dpad_up, "Up"}, Case{PadButton::dpad_left, "Left"}}) {
    ASSERT_TRUE(pad_key(c.button)) << c.key;
    EXPECT_EQ(*pad_key(c.button), c.key);
  }
  // Buttons without a key give an empty optional, so callers must test before they dereference.
  EXPECT_FALSE(pad_key(PadButton::back));
  EXPECT_FALSE(pad_key(PadButton::other));
}

TEST(Gamepad, SticksHaveADeadZoneAndLookUpWhenPushedUp) {
  EXPECT_EQ(pad_stick(3000, -3000), Vec2{}) << "a resting stick drifts a little";
  Vec2 up = pad_stick(0, -32768);
  EXPECT_NEAR(up.y, 1, 1e-5f) << "controllers give up as negative";
  EXPECT_NEAR(up.x, 0, 1e-5f);
  Vec2 right = pad_stick(32767, 0);
  EXPECT_NEAR(right.x, 1, 1e-5f);
  // The dead zone is 0.2 and the rest is stretched to the full range: (0.6 - 0.2) / (1 - 0.2) =
  // 0.5.
  Vec2 half = pad_stick(static_cast<std::int16_t>(32767 * 0.6f), 0);
  EXPECT_NEAR(half.x, 0.5f, 1e-3f) << "rescaled past the dead zone";
}

TEST(Gamepad, AStickInAMenuStandsForOneArrowUntilItFallsBack) {
  struct Case {
    Vec2 stick;
    std::optional<std::string_view> held, want;
  };
  using std::nullopt;
  // Starting an arrow takes a harder push than keeping it: 0.4 does not start one, yet 0.35 keeps
  // a held "Up", and 0.2 lets it go. The stronger axis picks the arrow.
  for (const Case& c : {
           Case{{0, 0.6f}, nullopt, "Up"}, Case{{-0.7f, 0.2f}, nullopt, "Left"},
           Case{{0.3f, -0.9f}, nullopt, "Down"},
           Case{{0.4f, 0.4f}, nullopt, nullopt},  // not far enough
           Case{{0, 0.35f}, "Up", "Up"},          // wavering under the push: still held
           Case{{0, 0.2f}, "Up", nullopt},        // back to rest
           Case{{0.8f, 0.1f}, "Up", "Right"},     // swung round
       }) {
    EXPECT_EQ(pad_menu_key(c.stick, c.held), c.want) << c.stick.x << "," << c.stick.y;
  }
}

}  // namespace
}  // namespace ph

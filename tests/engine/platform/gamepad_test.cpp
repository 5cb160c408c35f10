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
  Vec2 half = pad_stick(static_cast<std::int16_t>(32767 * 0.6f), 0);
  EXPECT_NEAR(half.x, 0.5f, 1e-3f) << "rescaled past the dead zone";
}

}  // namespace
}  // namespace ph

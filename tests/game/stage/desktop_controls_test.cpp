// The desktop's keyboard and mouse on stage 1's controls: mouse look by Tab
// or a held button, and letting go when the window loses focus.
#include "engine/platform/desktop_controls.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/input.hpp"
#include "game/characters/teacher_ai.hpp"
#include "game/services.hpp"
#include "game/stage/gameover.hpp"
#include "support/game_world.hpp"

namespace ph {
namespace {

class DesktopStage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.load("scene1"));
    world.engine->set_flag(kTeacherFrozenFlag, true);
    world.run(7.1);
    world.component<game::Gameover>("Player").okbutton();
    world.frames(3);
    ScreenRect skip = pointer.layout().rect_of(world.object("skipbutton"));
    controls.mouse_button(MouseButton::left, true, skip.x + skip.w / 2, skip.y + skip.h / 2);
    controls.mouse_button(MouseButton::left, false, skip.x + skip.w / 2, skip.y + skip.h / 2);
    frame(3);
    ASSERT_TRUE(pointer.touch_controls_shown());
    controls.capture_hook = [this](bool on, std::optional<Vec2> warp) {
      captures.push_back(on);
      warped = warp;
    };
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      controls.update();
      world.frames(1);
    }
  }
  Vec2 look() { return world.engine->input().pending_look(); }

  test::GameWorld world;
  PointerInput pointer{*world.engine, *world.ads, game::pointer_controls()};
  DesktopControls controls{*world.engine, *world.ads, pointer};
  std::vector<bool> captures;
  std::optional<Vec2> warped;
};

TEST_F(DesktopStage, TabTogglesMouseLookAndEscapeEndsIt) {
  controls.mouse_motion(50, 0);
  EXPECT_EQ(look().x, 0) << "no look without capture";
  EXPECT_TRUE(controls.key("tab", true));
  controls.key("Tab", false);
  EXPECT_TRUE(controls.looking());
  controls.mouse_motion(50, -10);
  EXPECT_NEAR(look().x, 50 * pointer.mouse_degrees_per_pixel, 1e-5f);
  EXPECT_NEAR(look().y, 10 * pointer.mouse_degrees_per_pixel, 1e-5f) << "up looks up";
  controls.key("ESCAPE", true);
  EXPECT_FALSE(controls.looking());
  EXPECT_EQ(captures, (std::vector<bool>{true, false}));
  EXPECT_FALSE(warped) << "a toggled look leaves the cursor where it is";
  frame(2);
  EXPECT_TRUE(world.object("pausepanel").active_in_scene()) << "Escape still pauses";
  EXPECT_FALSE(controls.key("Q", true));
}

TEST_F(DesktopStage, AHeldRightButtonLooksAndPutsTheCursorBack) {
  controls.mouse_button(MouseButton::right, true, 300, 400);
  EXPECT_TRUE(controls.looking());
  controls.mouse_motion(80, 0);
  controls.mouse_button(MouseButton::left, false, 10, 10);  // another button: still looking
  EXPECT_TRUE(controls.looking());
  controls.mouse_button(MouseButton::right, false, 380, 400);
  EXPECT_FALSE(controls.looking());
  ASSERT_TRUE(warped);
  EXPECT_EQ(warped->x, 300);
  EXPECT_EQ(controls.cursor().x, 300);
}

TEST_F(DesktopStage, LosingFocusLetsGoOfKeysAndAHeldLook) {
  controls.key("W", true);
  frame();
  EXPECT_GT(world.engine->input().move().y, 0.5f);
  controls.mouse_button(MouseButton::right, true, 300, 400);
  controls.focus_lost();
  EXPECT_FALSE(controls.looking());
  frame();
  EXPECT_EQ(world.engine->input().move().y, 0);
  // The release came as a key up: W goes down again on its next press.
  controls.key("W", true);
  frame();
  EXPECT_GT(world.engine->input().move().y, 0.5f);
}

}  // namespace
}  // namespace ph

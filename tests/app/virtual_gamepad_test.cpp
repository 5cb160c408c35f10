// A game controller as SDL hands one to the window, made with SDL's virtual
// joystick and a controller mapping: plugged in, it is opened; in play its
// left stick walks, the right one looks and A jumps; Start pauses, and in the
// pause panel the D-pad and the stick move the focus and A presses; pulled
// out, it is closed and lets go. No window: SDL's controllers need no video.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/input.hpp"
#include "engine/platform/desktop_controls.hpp"
#include "engine/platform/gamepad.hpp"
#include "engine/render/sdl_gamepads.hpp"
#include "game/characters/teacher_ai.hpp"
#include "game/services.hpp"
#include "game/stage/gameover.hpp"
#include "support/game_world.hpp"

namespace ph {
namespace {

class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the controller layer (and the joysticks and events under it).
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "no SDL: " << SDL_GetError();
    sdl_ = true;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Prank House test pad";
    device_ = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device_, 0) << SDL_GetError();
    // Buttons and axes in SDL's own controller order.
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device_), guid, sizeof guid);
    std::string mapping = std::string(guid) +
                          ",Prank House test pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,"
                          "dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,leftx:a0,lefty:a1,"
                          "rightx:a2,righty:a3,";
    ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device_)) << "the mapping makes it a game controller";
    // The test's own hold on it, to move its sticks and buttons.
    joystick_ = SDL_JoystickOpen(device_);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();

    ASSERT_TRUE(world.load("scene1"));
    world.ads->set_forced(false);  // a desktop's services
    world.engine->set_flag(kTeacherFrozenFlag, true);
    world.run(7.1);
    world.component<game::Gameover>("Player").okbutton();
    world.frames(3);
    ScreenRect skip = pointer.layout().rect_of(world.object("skipbutton"));
    controls.mouse_button(MouseButton::left, true, skip.x + skip.w / 2, skip.y + skip.h / 2);
    controls.mouse_button(MouseButton::left, false, skip.x + skip.w / 2, skip.y + skip.h / 2);
    frame(3);
    ASSERT_TRUE(pointer.touch_controls_shown());
  }
  void TearDown() override {
    pads.close_all();
    if (joystick_) SDL_JoystickClose(joystick_);
    if (device_ >= 0 && SDL_JoystickIsVirtual(device_)) SDL_JoystickDetachVirtual(device_);
    if (sdl_) SDL_Quit();
  }
  // What the window does each frame: read SDL's events, then step the game.
  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) pads.handle(e, gamepad, true);
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      pump();
      gamepad.update(1.0 / 60.0);
      controls.update();
      world.frames(1);
    }
  }
  void press(SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(joystick_, b, SDL_PRESSED);
    pump();
    SDL_JoystickSetVirtualButton(joystick_, b, SDL_RELEASED);
    pump();
  }
  void stick(SDL_GameControllerAxis a, Sint16 v) {
    SDL_JoystickSetVirtualAxis(joystick_, a, v);
    pump();
  }
  std::string focused() {
    const SceneObject* o = controls.focused_button();
    return o ? o->name() : "-";
  }

  test::GameWorld world;
  PointerInput pointer{*world.engine, *world.ads, game::pointer_controls()};
  DesktopControls controls{*world.engine, *world.ads, pointer};
  GamepadControls gamepad{controls};
  render::SdlGamepads pads;
  bool sdl_ = false;
  int device_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(VirtualPad, PlugsInWalksLooksJumpsStepsThroughThePausePanelAndPullsOut) {
  pump();
  ASSERT_EQ(pads.count(), 1u) << "plugged in: opened";

  stick(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // up
  stick(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  frame();
  EXPECT_GT(world.engine->input().move().y, 0.5f) << "the left stick walks";
  EXPECT_GT(world.engine->input().look().x, 1.0f) << "the right one looks";
  stick(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(world.engine->input().jump_pending()) << "A jumps";
  stick(SDL_CONTROLLER_AXIS_LEFTY, 0);

  press(SDL_CONTROLLER_BUTTON_START);
  frame(2);
  ASSERT_TRUE(world.object("pausepanel").active_in_scene());
  press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(focused(), "resumebtn") << "the first press shows the focus";
  press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(focused(), "restartbtn");
  stick(SDL_CONTROLLER_AXIS_LEFTY, 32767);  // down
  stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_EQ(focused(), "homebtn") << "the stick steps as the D-pad does";
  stick(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
  ASSERT_EQ(focused(), "settingsopen");
  press(SDL_CONTROLLER_BUTTON_A);
  frame(2);
  EXPECT_TRUE(world.object("settingspanel").active_in_scene()) << "A presses it";
  press(SDL_CONTROLLER_BUTTON_B);
  frame(2);
  EXPECT_FALSE(world.object("settingspanel").active_in_scene()) << "B goes back";
  press(SDL_CONTROLLER_BUTTON_B);
  frame(2);
  EXPECT_FALSE(world.object("pausepanel").active_in_scene()) << "and resumes";

  stick(SDL_CONTROLLER_AXIS_LEFTY, -32767);
  frame();
  ASSERT_GT(world.engine->input().move().y, 0.5f);
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(device_), 0) << SDL_GetError();
  frame();
  EXPECT_EQ(pads.count(), 0u) << "pulled out: closed";
  EXPECT_EQ(world.engine->input().move().y, 0) << "and its stick let go";
}

}  // namespace
}  // namespace ph

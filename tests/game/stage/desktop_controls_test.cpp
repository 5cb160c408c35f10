// The desktop's keyboard and mouse on stage 1's controls: the mouse looks in
// play, Tab frees the cursor for the HUD, Escape pauses and resumes, a window
// that loses focus lets go of everything and pauses, and in the pause panel
// the keys and a controller move a focus and press what it is on.
#include "engine/platform/desktop_controls.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/input.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/gamepad.hpp"
#include "engine/ui/text_label.hpp"
#include "game/characters/teacher_ai.hpp"
#include "game/meta/settingspanel.hpp"
#include "game/services.hpp"
#include "game/stage/gameover.hpp"
#include "game/state/settings.hpp"
#include "support/game_world.hpp"

namespace ph {
namespace {

// Brings stage 1 past its introduction and into play, then records what the controls ask of the
// window. The hook is installed last in SetUp, so captures starts empty with the cursor already
// taken, and a test's list holds later changes only.
class DesktopStage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.load("scene1"));
    world.ads->set_forced(false);  // a desktop's services
    world.engine->set_flag(kTeacherFrozenFlag, true);
    world.run(7.1);
    world.component<game::Gameover>("Player").okbutton();
    world.frames(3);
    ScreenRect skip = pointer.layout().rect_of(world.object("skipbutton"));
    // The cursor is still free here, so a click at the button's centre reaches the HUD; once in
    // play the same click would be USE.
    controls.mouse_button(MouseButton::left, true, skip.x + skip.w / 2, skip.y + skip.h / 2);
    controls.mouse_button(MouseButton::left, false, skip.x + skip.w / 2, skip.y + skip.h / 2);
    frame(3);
    ASSERT_TRUE(pointer.touch_controls_shown());
    controls.capture_hook = [this](bool on, std::optional<Vec2> warp) {
      captures.push_back(on);
      warped = warp;
    };
  }
  // The controls update before the world steps, so the frame sees the input just gathered.
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      controls.update();
      world.frames(1);
    }
  }
  // A frame uses up the pending turn, so tests read this before running one.
  Vec2 look() { return world.engine->input().pending_look(); }
  void tap(const char* key) {
    controls.key(key, true);
    controls.key(key, false);
  }
  std::string focused() {
    const SceneObject* o = controls.focused_button();
    return o ? o->name() : "-";
  }

  // The pointer and the controls are built from the members above them, so this order must stay.
  test::GameWorld world;
  PointerInput pointer{*world.engine, *world.ads, game::pointer_controls()};
  DesktopControls controls{*world.engine, *world.ads, pointer};
  std::vector<bool> captures;
  std::optional<Vec2> warped;
};

TEST_F(DesktopStage, InPlayTheMouseLooksWithoutAButtonAndTabFreesIt) {
  EXPECT_TRUE(controls.looking()) << "play took the cursor";
  // Window y grows downwards, so a motion of -10 must come out as a positive turn of 10 pixels'
  // worth.
  controls.mouse_motion(50, -10);
  EXPECT_NEAR(look().x, 50 * pointer.mouse_degrees_per_pixel, 1e-5f);
  EXPECT_NEAR(look().y, 10 * pointer.mouse_degrees_per_pixel, 1e-5f) << "up looks up";
  // Uses up the turn above; otherwise the later check for zero would still see it.
  frame();
  // Key names match in any case: tab, Tab and TAB all reach the same key.
  EXPECT_TRUE(controls.key("tab", true));
  controls.key("Tab", false);
  EXPECT_FALSE(controls.looking());
  controls.mouse_motion(50, 0);
  EXPECT_EQ(look().x, 0) << "a free cursor does not turn the view";
  controls.key("TAB", true);
  EXPECT_TRUE(controls.looking());
  // One entry for each Tab press: false when the cursor is freed, true when it is taken back.
  EXPECT_EQ(captures, (std::vector<bool>{false, true}));
  // No default binding uses Q, so the controls report the key as not theirs.
  EXPECT_FALSE(controls.key("Q", true));
}

TEST_F(DesktopStage, EscapePausesAndEscapeAgainResumes) {
  controls.key("ESCAPE", true);
  controls.key("Escape", false);
  frame(2);
  EXPECT_TRUE(world.object("pausepanel").active_in_scene());
  EXPECT_FALSE(controls.looking()) << "the pause panel frees the cursor";
  controls.key("Escape", true);
  controls.key("Escape", false);
  frame(2);
  EXPECT_FALSE(world.object("pausepanel").active_in_scene());
  EXPECT_TRUE(controls.looking()) << "play takes it again";
  EXPECT_EQ(captures, (std::vector<bool>{false, true}));
}

TEST_F(DesktopStage, ClicksGoToTheHudOnlyWhileTheCursorIsFree) {
  ScreenRect pause = pointer.layout().rect_of(world.object("pause"));
  auto click_pause = [&] {
    controls.mouse_button(MouseButton::left, true, pause.x + pause.w / 2, pause.y + pause.h / 2);
    controls.mouse_button(MouseButton::left, false, pause.x + pause.w / 2, pause.y + pause.h / 2);
    frame(2);
  };
  // The same click is made twice at the same place; only the Tab between them changes where it
  // goes.
  click_pause();
  EXPECT_FALSE(world.object("pausepanel").active_in_scene()) << "in play a click is USE";
  controls.key("Tab", true);
  click_pause();
  EXPECT_TRUE(world.object("pausepanel").active_in_scene());
}

TEST_F(DesktopStage, LosingFocusLetsGoOfKeysAndPauses) {
  // Both are still held when the focus goes, and no release follows from the test, so focus_lost
  // has to let go of them itself.
  controls.key("W", true);
  controls.mouse_button(MouseButton::right, true, 300, 400);
  frame();
  EXPECT_GT(world.engine->input().move().y, 0.5f);
  controls.focus_lost();
  frame(2);
  EXPECT_EQ(world.engine->input().move().y, 0);
  EXPECT_TRUE(world.object("pausepanel").active_in_scene());
  EXPECT_FALSE(controls.looking());
  // Resumes play, where walking is possible again.
  controls.key("Escape", true);
  controls.key("Escape", false);
  frame(2);
  // The release came as a key up: W goes down again on its next press.
  controls.key("W", true);
  frame();
  EXPECT_GT(world.engine->input().move().y, 0.5f);
}

TEST_F(DesktopStage, AControllersSticksWalkAndLookOnlyInPlay) {
  // The stick is set once and never returned to the centre, so the zero walk at the end comes from
  // the pause, not from a released stick.
  pointer.set_pad_stick({0, 1});
  pointer.pad_look({3, -1});
  frame();
  EXPECT_GT(world.engine->input().move().y, 0.5f);
  controls.key("Escape", true);  // B or Start
  controls.key("Escape", false);
  frame(2);
  ASSERT_TRUE(world.object("pausepanel").active_in_scene());
  pointer.pad_look({3, -1});
  EXPECT_EQ(look().x, 0) << "paused, the right stick turns nothing";
  EXPECT_EQ(world.engine->input().move().y, 0) << "nor does the left one walk";
}

// Jump moved to Q: Q jumps and Space does not, walking keeps its keys, and
// a stored key the game cannot use reads as the default and is logged once.
TEST_F(DesktopStage, AReboundKeyActsAndTheOldOneDoesNot) {
  game::StoredKeyBindings host(*world.engine);
  controls.set_bindings_host(&host);
  // The key is given in lower case and kept under its usual name, Q.
  ASSERT_EQ(game::rebind_key(world.engine->store(), DesktopAction::jump, "q"), "Jump is now on Q");
  // A key counts as a jump if the controls took it and a jump is pending. The pending jump is read
  // before the frame, which uses it up and leaves the next call a clean start.
  auto jumps = [&](const char* key) {
    bool acted = controls.key(key, true);
    bool jumped = world.engine->input().jump_pending();
    controls.key(key, false);
    frame();
    return acted && jumped;
  };
  EXPECT_TRUE(jumps("Q"));
  EXPECT_FALSE(jumps("Space")) << "Space is bound to nothing now";
  // The argument is the default key's name; the answer is the key now bound to the same action.
  EXPECT_EQ(controls.bound_key("Space"), "Q") << "a controller's jump follows the binding";
  controls.key("W", true);
  frame();
  EXPECT_GT(world.engine->input().move().y, 0.5f);
  controls.key("W", false);

  LogRecorder log;
  // Written straight to the store, past rebind_key, so an unknown name can get in. The next press
  // already sees it, without setting the host again.
  world.engine->store().set_string(game::key_binding_key(DesktopAction::jump), "Blorp");
  EXPECT_TRUE(jumps("Space")) << "a key the game does not know reads as the default";
  EXPECT_FALSE(jumps("Q"));
  // The bad value is in the store over two presses and their frames, yet it is logged once.
  EXPECT_EQ(log.count_and_clear("\"set_key_jump\" held \"Blorp\""), 1u);
}

// Choosing a key in the settings panel: the press goes to the panel and
// acts as nothing else; Escape backs out and keeps the key.
TEST_F(DesktopStage, ThePanelTakesTheKeyItWaitsFor) {
  game::StoredKeyBindings host(*world.engine);
  controls.set_bindings_host(&host);
  auto& panel = world.component<game::settingspanel>("settings");
  panel.open();
  // Pause is the telling case: Escape is its default key and also the way out of choosing.
  panel.choose_key(static_cast<int>(DesktopAction::pause));
  controls.key("Escape", true);
  controls.key("Escape", false);
  frame(2);
  EXPECT_FALSE(panel.choosing_key());
  EXPECT_EQ(world.object("settingskeynote").get<TextLabel>()->text, "Pause keeps its key");
  EXPECT_TRUE(world.object("settingspanel").active_in_scene()) << "the Escape paused nothing";
  panel.choose_key(static_cast<int>(DesktopAction::forward));
  // Up would otherwise move the focus in a panel; while a key is awaited it becomes the new
  // binding, and the label and store change without a frame.
  controls.key("Up", true);
  controls.key("Up", false);
  EXPECT_EQ(world.object("settingskey0 label").get<TextLabel>()->text, "Walk forward: Up");
  EXPECT_EQ(world.engine->store().get_string("set_key_forward"), "Up");
}

TEST_F(DesktopStage, PausedTheArrowsMoveAFocusThatEnterPressesAndEscapeGoesBack) {
  tap("Escape");
  frame(2);
  ASSERT_TRUE(world.object("pausepanel").active_in_scene());
  EXPECT_EQ(focused(), "-") << "hidden until the keys are used";
  tap("Down");
  EXPECT_EQ(focused(), "resumebtn") << "the first key only shows it";
  // The buttons run resumebtn, restartbtn, homebtn, settingsopen, so two steps from the first
  // reach homebtn.
  tap("Down");
  tap("Down");
  EXPECT_EQ(focused(), "homebtn");
  tap("Up");
  EXPECT_EQ(focused(), "restartbtn");
  controls.mouse_motion(3, 0);
  EXPECT_EQ(focused(), "-") << "the mouse hides it";
  tap("Tab");
  EXPECT_EQ(focused(), "restartbtn") << "and a key shows it where it was";
  // Shift turns Tab backwards, from restartbtn to resumebtn. The release uses another case and
  // must still count, or the three Tabs below would go backwards too.
  controls.key("Right Shift", true);
  tap("Tab");
  controls.key("right shift", false);
  EXPECT_EQ(focused(), "resumebtn");
  tap("Tab");
  tap("Tab");
  tap("Tab");
  ASSERT_EQ(focused(), "settingsopen");
  tap("Return");
  frame(2);
  ASSERT_TRUE(world.object("settingspanel").active_in_scene()) << "Return clicks it";
  EXPECT_EQ(focused(), "settingsrow0") << "a panel that opens starts on its first row";
  // Each Escape closes one layer: first the settings panel, then the pause panel under it.
  tap("Escape");
  frame(2);
  EXPECT_FALSE(world.object("settingspanel").active_in_scene()) << "Escape is its BACK";
  EXPECT_EQ(focused(), "settingsopen") << "back on the button that opened it";
  tap("Escape");
  frame(2);
  EXPECT_FALSE(world.object("pausepanel").active_in_scene()) << "and then RESUME";
  EXPECT_TRUE(controls.looking());
  EXPECT_EQ(focused(), "-") << "no focus in play";
}

TEST_F(DesktopStage, AControllerSteersTheMenuWithItsStickAndPressesWithA) {
  GamepadControls pad(controls);
  pad.button(PadButton::start, true);
  pad.button(PadButton::start, false);
  frame(2);
  ASSERT_TRUE(world.object("pausepanel").active_in_scene());
  // One push of the stick is one step: passing the threshold moves the focus, and the return to 0
  // readies it for the next push.
  auto push_down = [&] {
    pad.axis(PadAxis::left_y, 30000);
    pad.axis(PadAxis::left_y, 32000);  // held further: no second step
    pad.axis(PadAxis::left_y, 0);
  };
  push_down();  // shows the focus
  push_down();
  EXPECT_EQ(focused(), "restartbtn");
  pad.button(PadButton::dpad_up, true);
  pad.button(PadButton::dpad_up, false);
  EXPECT_EQ(focused(), "resumebtn");
  pad.button(PadButton::a, true);
  pad.button(PadButton::a, false);
  frame(2);
  EXPECT_FALSE(world.object("pausepanel").active_in_scene());
  // In play the stick walks.
  pad.axis(PadAxis::left_y, -32000);
  frame();
  EXPECT_GT(world.engine->input().move().y, 0.5f);
  // Releasing the pad centres a stick that was still held at -32000, so the walk stops without an
  // axis event.
  pad.release();
  frame();
  EXPECT_EQ(world.engine->input().move().y, 0);
}

TEST_F(DesktopStage, AControllersArrowHeldInAMenuStepsAgainAfterADelay) {
  GamepadControls pad(controls);
  tap("Escape");
  frame(2);
  tap("Down");  // shows the focus on RESUME
  pad.button(PadButton::dpad_down, true);
  EXPECT_EQ(focused(), "restartbtn");
  // The held time adds up over updates: 0.3 + 0.1 = 0.4 is too short, and the next 0.1 brings the
  // first repeat. From then on a step comes each kPadRepeatEvery.
  pad.update(0.3);
  pad.update(0.1);
  EXPECT_EQ(focused(), "restartbtn") << "not yet";
  pad.update(0.1);
  EXPECT_EQ(focused(), "homebtn");
  pad.update(kPadRepeatEvery);
  EXPECT_EQ(focused(), "settingsopen");
  pad.button(PadButton::dpad_down, false);
  // A different arrow steps at once, from settingsopen to homebtn, and starts its own wait, so 0.3
  // brings no second step.
  pad.button(PadButton::dpad_up, true);
  pad.update(0.3);
  EXPECT_EQ(focused(), "homebtn") << "a new arrow waits again";
  pad.button(PadButton::dpad_up, false);
  pad.update(1);
  EXPECT_EQ(focused(), "homebtn") << "let go: no more";
  EXPECT_TRUE(controls.repeats("down")) << "the keyboard's own repeats step too";
  tap("Escape");
  frame(2);
  EXPECT_FALSE(controls.repeats("Down")) << "but in play they walk on as held";
}

// With jump moved to Q, a controller's A jumps in play through Q, and in a
// menu it still presses the focused button as Return does.
TEST_F(DesktopStage, AControllerFollowsTheBindingsInPlayAndTheFocusInMenus) {
  game::StoredKeyBindings host(*world.engine);
  controls.set_bindings_host(&host);
  ASSERT_EQ(game::rebind_key(world.engine->store(), DesktopAction::jump, "q"), "Jump is now on Q");
  GamepadControls pad(controls);
  pad.button(PadButton::a, true);
  EXPECT_TRUE(world.engine->input().jump_pending());
  pad.button(PadButton::a, false);
  // Uses up the first jump, so the last check can see only one caused by the press in the menu.
  frame();
  tap("Escape");
  frame(2);
  ASSERT_TRUE(world.object("pausepanel").active_in_scene());
  tap("Down");  // shows the focus on RESUME
  ASSERT_EQ(focused(), "resumebtn");
  pad.button(PadButton::a, true);
  pad.button(PadButton::a, false);
  frame(2);
  EXPECT_FALSE(world.object("pausepanel").active_in_scene()) << "A pressed RESUME";
  EXPECT_FALSE(world.engine->input().jump_pending()) << "and jumped nowhere";
}

}  // namespace
}  // namespace ph

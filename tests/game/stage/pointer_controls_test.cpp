/*
 * Drives a loaded stage and small hand-made scenes with simulated fingers, mouse and keys, then
 * checks what the engine's input holds and which buttons were clicked. Raw events go into
 * PointerInput, whose update() turns the held touches and keys into stick, look and jump values
 * before the next world frame runs. Button clicks are queued and take effect in a frame, so most
 * checks follow the pattern event, frame, expectation. Window y grows downwards while stick and
 * look y grow upwards, which is why upward drags carry negative offsets.
 */
#include "engine/platform/pointer_input.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/platform/simulated_ads.hpp"
#include "engine/scene_files/type_registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/characters/teacher_ai.hpp"
#include "game/services.hpp"
#include "game/stage/gameover.hpp"
#include "support/game_world.hpp"
#include "support/test_world.hpp"

namespace ph {
namespace {

// One over the square root of two: each component of a diagonal whose length is 1.
constexpr float kDiagonal = 0.70710678f;

void expect_vec(Vec2 got, Vec2 want, const char* what = "") {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

// Stage 1 with play handed over: the HUD and its touch controls are up.
class StageControls : public ::testing::Test {
 protected:
  // The order matters: the scene has to be loaded before its objects can be looked up, and the
  // objective has to be confirmed before the intro's skip button can be tapped. The two closing
  // assertions stop a test early if play was not handed over, since the touch controls would then
  // not answer.
  void SetUp() override {
    ASSERT_TRUE(world.load("scene1"));
    world.engine->set_flag(kTeacherFrozenFlag, true);
    world.run(7.1);
    world.component<game::Gameover>("Player").okbutton();
    world.frames(3);
    // The intro runs; a tap on its skip button hands play over.
    Vec2 skip = centre("skipbutton");
    // Press and release arrive with no frame between them, and no pointer.update() follows. The
    // click is queued by the press, so the world's frames alone deliver it.
    pointer.pointer_down(5, skip.x, skip.y);
    pointer.pointer_up(5, skip.x, skip.y);
    world.frames(3);
    ASSERT_FALSE(world.object("Level1").active_self());
    ASSERT_TRUE(pointer.touch_controls_shown());
  }

  // The rectangle comes from the layout for the current window size, so a centre has to be fetched
  // again after set_window_size().
  Vec2 centre(const char* name) {
    ScreenRect r = pointer.layout().rect_of(world.object(name));
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  // update() goes first so that the frame runs with the touches and keys as they stand now.
  void frame() {
    pointer.update();
    world.frames(1);
  }
  Input& input() { return world.engine->input(); }
  bool active(const char* name) { return world.object(name).active_in_scene(); }
  // Points the button's presses at a counter instead of the game.
  void count_clicks(const char* name) {
    // The whole listener list is replaced, so the button's own game action no longer runs. The
    // entry takes the address of counter, which is why that is a fixture member and not a local.
    Button* b = world.object(name).get<Button>();
    b->on_click = {{&b->object(), "Button", "count", std::nullopt, &counter}};
  }

  // Declared before pointer, which is built from this world's engine and adverts and must be
  // destroyed before them.
  test::GameWorld world;
  PointerInput pointer{*world.engine, *world.ads, game::pointer_controls()};
  int clicks = 0;
  OperationInfo counter{"count", false, [this](Component&, int) { ++clicks; }};
  // A spot of the look area that no button covers.
  static constexpr float kLookX = 1000, kLookY = 200;
};

// Drags are measured from where the finger landed, not from the stick's centre. Dividing by 110
// gives the stick: 55 up is 0.5 and 30 down is -30/110. Longer drags are cut to length 1, so 400
// left gives -1, and 200 right with 200 up gives 0.707 each way.
TEST_F(StageControls, TheStickFollowsTheDragFromThePressPointAndCentresOnRelease) {
  struct Case {
    float dx, dy;
    Vec2 stick;
  };
  Vec2 c = centre("movestick");  // 220 reference pixels wide: a full push is 110
  for (const Case& k : std::vector<Case>{{110, 0, {1, 0}},
                                         {0, -55, {0, 0.5f}},
                                         {0, 30, {0, -30.0f / 110}},
                                         {-400, 0, {-1, 0}},
                                         {200, -200, {kDiagonal, kDiagonal}}}) {
    // Pressing 20 pixels off centre is what tells the two origins apart: a stick measured from its
    // centre would already read 20/110 before any drag.
    pointer.pointer_down(1, c.x + 20, c.y + 20);
    frame();
    expect_vec(input().move(), {0, 0}, "pressed, not dragged");
    pointer.pointer_move(1, c.x + 20 + k.dx, c.y + 20 + k.dy);
    frame();
    expect_vec(input().move(), k.stick);
    pointer.pointer_up(1, c.x + 20 + k.dx, c.y + 20 + k.dy);
    frame();
    expect_vec(input().move(), {0, 0}, "released");
  }
}

// In this smaller window a drag of 55 pixels is a full push, where the test above needs 110, so
// the stick's reach shrinks with its drawn size.
TEST_F(StageControls, TheStickScalesWithThePhoneSizedWindow) {
  pointer.set_window_size(800, 360);
  Vec2 c = centre("movestick");
  EXPECT_NEAR(c.x, 85, 1e-3f);
  pointer.pointer_down(2, c.x, c.y);
  pointer.pointer_move(2, c.x + 55, c.y);
  frame();
  expect_vec(input().move(), {1, 0});
}

// Each finger keeps its own id and role: 1 holds the stick throughout while 7 presses, drags and
// lifts once per case. Sensitivity multiplies both axes, and invert_y flips only the vertical one.
TEST_F(StageControls, TheLookAreaTurnsByTheDragWhileAnotherFingerHoldsTheStick) {
  struct Case {
    float sensitivity;
    bool invert;
    Vec2 look;
  };
  Vec2 stick = centre("movestick");
  pointer.pointer_down(1, stick.x, stick.y);
  pointer.pointer_move(1, stick.x + 110, stick.y);
  // A drag of 40 right and 20 up at 0.25 degrees per pixel.
  for (const Case& k :
       std::vector<Case>{{1, false, {10, 5}}, {2, false, {20, 10}}, {1, true, {10, -5}}}) {
    pointer.look_sensitivity = k.sensitivity;
    pointer.invert_y = k.invert;
    pointer.pointer_down(7, kLookX, kLookY);
    // Two moves fall between updates and have to add up: (25, -5) and then (15, -15) make (40,
    // -20), or 10 and 5 degrees. Counting only the last move would give 3.75 each way.
    pointer.pointer_move(7, kLookX + 25, kLookY - 5);
    pointer.pointer_move(7, kLookX + 40, kLookY - 20);
    frame();
    expect_vec(input().look(), k.look);
    expect_vec(input().move(), {1, 0}, "the stick is still held");
    pointer.pointer_up(7, kLookX + 40, kLookY - 20);
  }
  // A drag that starts outside the look area turns nothing.
  pointer.pointer_down(8, 400, 300);
  // Inside the look area these 100 pixels would turn the view by 25 degrees.
  pointer.pointer_move(8, 500, 300);
  frame();
  expect_vec(input().look(), {0, 0});
}

// jump_down() reports the moment of pressing, not the holding: it is true for one frame and false
// on the next, although the finger or key is still down.
TEST_F(StageControls, JumpIsPressedOnceByItsButtonOrSpace) {
  Vec2 j = centre("Jump");
  pointer.pointer_down(3, j.x, j.y);
  frame();
  EXPECT_TRUE(input().jump_down());
  frame();
  EXPECT_FALSE(input().jump_down());
  pointer.pointer_up(3, j.x, j.y);

  pointer.key_down(Key::Space);
  frame();
  EXPECT_TRUE(input().jump_down());
  pointer.key_down(Key::Space);  // a repeat of the held key
  frame();
  EXPECT_FALSE(input().jump_down());
}

// The keyboard gives -1, 0 or 1 on each axis, and opposite keys cancel out. Each axis takes
// whichever of keyboard and touch is further from zero, and the result is then cut to length 1.
TEST_F(StageControls, KeysMoveAndTakeTheLargerOfKeyboardAndTouchEachWay) {
  struct Case {
    std::vector<Key> keys;
    Vec2 stick;
  };
  for (const Case& k : std::vector<Case>{{{Key::W}, {0, 1}},
                                         {{Key::Down}, {0, -1}},
                                         {{Key::W, Key::D}, {kDiagonal, kDiagonal}},
                                         {{Key::Up, Key::Left}, {-kDiagonal, kDiagonal}},
                                         {{Key::W, Key::S}, {0, 0}}}) {
    for (Key key : k.keys) pointer.key_down(key);
    frame();
    expect_vec(input().move(), k.stick);
    for (Key key : k.keys) pointer.key_up(key);
    frame();
    expect_vec(input().move(), {0, 0});
  }
  Vec2 c = centre("movestick");
  pointer.pointer_down(1, c.x, c.y);
  pointer.pointer_move(1, c.x + 55, c.y);  // half right
  pointer.key_down(Key::W);
  frame();
  // The stick gives x 0.5 and W gives y 1. That vector is about 1.118 long, so it is scaled down
  // to roughly (0.447, 0.894).
  expect_vec(input().move(), {0.5f / std::hypot(0.5f, 1.0f), 1 / std::hypot(0.5f, 1.0f)});
  // The finger has stayed down, so with W released its half push shows again without a new press.
  pointer.key_up(Key::W);
  frame();
  expect_vec(input().move(), {0.5f, 0});
}

// The press alone clicks, no release is sent. The panel is still closed straight after
// pointer_down() and opens in the frame that follows.
TEST_F(StageControls, ButtonsAreClickedOnTheNextFrameAndHideTheControlsTheyHide) {
  Vec2 p = centre("pause");
  pointer.pointer_down(1, p.x, p.y);
  EXPECT_FALSE(active("pausepanel"));
  frame();
  EXPECT_TRUE(active("pausepanel"));
  EXPECT_FALSE(pointer.touch_controls_shown());

  // With the touch controls hidden neither they nor their keys work.
  Vec2 c = centre("movestick");
  pointer.pointer_down(2, c.x, c.y);
  pointer.pointer_move(2, c.x + 110, c.y);
  pointer.key_down(Key::D);
  pointer.key_down(Key::Space);
  frame();
  expect_vec(input().move(), {0, 0});
  EXPECT_FALSE(input().jump_down());
}

// Hiding the controls for a single frame ends the hold for good. The finger has to be lifted and
// pressed again to take the stick back.
TEST_F(StageControls, AStickHeldWhenTheControlsHideLetsGo) {
  Vec2 c = centre("movestick");
  pointer.pointer_down(1, c.x, c.y);
  pointer.pointer_move(1, c.x + 110, c.y);
  frame();
  expect_vec(input().move(), {1, 0});
  world.object("cfcanvas").set_active(false);
  frame();
  expect_vec(input().move(), {0, 0});
  world.object("cfcanvas").set_active(true);
  // Finger 1 was not lifted, so a hold that survived would now read 100/110, about 0.91.
  pointer.pointer_move(1, c.x + 100, c.y);
  frame();
  expect_vec(input().move(), {0, 0});
}

// A key presses its button only while that button is shown and interactable. Both clicks are
// redirected to the counter, so the test sees the presses without the game acting on them.
TEST_F(StageControls, ActionKeysPressTheirButtonsOnlyWhenPressable) {
  count_clicks("trapbtn");
  count_clicks("openbutton");
  pointer.key_down(Key::E);  // the action button is hidden until something is aimed at
  pointer.key_down(Key::F);  // the open button is greyed out
  frame();
  EXPECT_EQ(clicks, 0);
  // The keys have to come up first, or the presses below would count as repeats of held keys.
  pointer.key_up(Key::E);
  pointer.key_up(Key::F);

  world.object("trapbtn").set_active(true);
  world.object("openbutton").get<Button>()->interactable = true;
  pointer.key_down(Key::E);
  pointer.key_down(Key::E);  // repeat
  pointer.key_down(Key::F);
  frame();
  // One click for E and one for F. The repeated E adds nothing.
  EXPECT_EQ(clicks, 2);

  pointer.key_down(Key::Escape);
  frame();
  EXPECT_TRUE(active("pausepanel"));
}

// Motion turns the view only while the mouse is captured: 50 times 0.12 is 6 degrees right, and 25
// down is 3 degrees down. In that state a mouse press on the pause button is ignored as well.
TEST_F(StageControls, ACapturedMouseTurnsByItsMotionAndStopsPointing) {
  pointer.mouse_motion(50, 0);  // not captured: the cursor just moves
  frame();
  expect_vec(input().look(), {0, 0});

  pointer.set_captured(true);
  pointer.mouse_motion(50, 25);  // 0.12 degrees per pixel
  frame();
  expect_vec(input().look(), {6, -3});
  Vec2 p = centre("pause");
  pointer.pointer_down(PointerInput::kMouse, p.x, p.y);
  frame();
  EXPECT_FALSE(active("pausepanel"));
  pointer.pointer_down(4, p.x, p.y);  // a touch still presses
  frame();
  EXPECT_TRUE(active("pausepanel"));
}

// While the advert is up, neither the button, the stick nor the held key reaches the game. The key
// is still remembered as held, whereas the finger on the stick is not taken up.
TEST_F(StageControls, AnAdvertOverlayTakesEveryPressAndClosesFromItsButton) {
  SimulatedAds& ads = (*world.ads);
  ads.set_interactive(true);
  ads.showVideoAd();
  count_clicks("dropbutton");
  Vec2 p = centre("dropbutton");
  Vec2 c = centre("movestick");
  pointer.key_down(Key::W);
  pointer.pointer_down(1, p.x, p.y);
  pointer.pointer_down(2, c.x, c.y);
  pointer.pointer_move(2, c.x + 110, c.y);
  frame();
  EXPECT_EQ(clicks, 0);
  expect_vec(input().move(), {0, 0});

  ScreenRect close = ad_close_button_rect(pointer.layout());
  // The overlay is checked before a frame has run: it handles the press at once, while scene
  // buttons wait for the next frame.
  pointer.pointer_down(3, close.x + close.w / 2, close.y + close.h / 2);
  EXPECT_EQ(ads.overlay(), "");
  frame();
  // Straight ahead and not diagonal: finger 2 landed on the stick under the advert, so its drag
  // still counts for nothing.
  expect_vec(input().move(), {0, 1}, "the held key moves again");
}

// A scene of its own, in play (its play HUD shows): a stick at the window's
// centre and a button at the top left, each 200 pixels square at 1280x720.
std::unique_ptr<Scene> controls_scene(Engine& engine, OperationInfo& on_click) {
  auto scene = std::make_unique<Scene>(engine, "controls", 0);
  SceneObject& canvas = scene->create("canvas");
  canvas.add<Canvas>();
  scene->create(game::pointer_controls().play_view).add<Canvas>();
  auto element = [&](const char* name, Vec2 anchor) -> SceneObject& {
    SceneObject& o = scene->create(name, &canvas);
    auto& rt = o.add<RectTransform>();
    rt.anchor = anchor;
    rt.size = {200, 200};
    o.add<Image>();
    return o;
  };
  element("movestick", {0.5f, 0.5f});
  SceneObject& button = element("button", {0, 1});
  button.add<Button>().on_click = {{&button, "Button", "count", std::nullopt, &on_click}};
  return scene;
}

// The stick is 200 pixels wide, so the 100 pixel drag from 640 to 740 is a full push. Both scenes
// share one counter and have a button at the same corner, so a press carried over to the new scene
// would show as a second click.
TEST(PointerInputScenes, ANewSceneDropsHeldControlsAndPressesQueuedForTheOldOne) {
  test::TestWorld world;
  int clicks = 0;
  OperationInfo count{"count", false, [&](Component&, int) { ++clicks; }};
  world.engine.set_scene(controls_scene(world.engine, count));
  PointerInput pointer(world.engine, *world.ads, game::pointer_controls());
  pointer.pointer_down(1, 640, 360);
  pointer.pointer_move(1, 740, 360);
  pointer.pointer_down(2, 0, 0);
  pointer.update();
  world.frames(1);
  EXPECT_EQ(clicks, 1);
  expect_vec(world.engine.input().move(), {1, 0});

  // Queued but not yet delivered when the scene is replaced, so it has to be dropped.
  pointer.pointer_down(3, 0, 0);
  world.engine.set_scene(controls_scene(world.engine, count));
  // With the old hold still alive, 60 pixels up from the press point would read 0.6.
  pointer.pointer_move(1, 640, 300);  // the old scene's stick is gone
  pointer.update();
  world.frames(1);
  EXPECT_EQ(clicks, 1);
  expect_vec(world.engine.input().move(), {0, 0});
  EXPECT_FALSE(pointer.stick_touch());
}

// There is no stick and no play view here. Keys work through the touch controls, so without those
// W and Space do nothing.
TEST(PointerInputScenes, WithoutTouchControlsTheKeysDoNotMove) {
  test::TestWorld world;
  world.scene().create("canvas").add<Canvas>();
  world.wake();
  PointerInput pointer(world.engine, *world.ads, game::pointer_controls());
  pointer.key_down(Key::W);
  pointer.key_down(Key::Space);
  pointer.update();
  world.frames(1);
  expect_vec(world.engine.input().move(), {0, 0});
  EXPECT_FALSE(world.engine.input().jump_down());
}

}  // namespace
}  // namespace ph

// The keys' focus on a small menu built in code: a wide PLAY button over a
// two-by-two grid, one button hidden under a card and one that cannot be
// pressed, and a popup on a canvas of its own that is switched off at first.
#include "engine/ui/ui_focus.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "support/test_world.hpp"

namespace ph {
namespace {

// The menu all tests start from. Offsets count from the centre with y pointing up, so play at y
// 200 is the top row, a and b are the row below it, and c and d the last.
class UiFocusMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene& s = world.scene();
    SceneObject& menu = s.create("menu");
    menu.add<Canvas>();
    button(menu, "play", {0, 200}, {400, 100});
    button(menu, "a", {-100, 50}, {150, 60});
    button(menu, "b", {100, 50}, {150, 60});
    button(menu, "c", {-100, -50}, {150, 60});
    button(menu, "d", {100, -50}, {150, 60});
    // The card created next has the same centre and is larger, 200 by 200 against 100 by 60, so it
    // hides this button completely.
    button(menu, "covered", {-400, 0}, {100, 60});
    SceneObject& card = s.create("card", &menu);
    place(card, {-400, 0}, {200, 200});
    card.add<Image>().color = {1, 1, 1, 1};
    button(menu, "off", {400, 0}, {100, 60}).interactable = false;

    popup = &s.create("popup");
    // The higher order puts the popup in front of the menu as soon as its canvas is enabled; until
    // then the menu is the front canvas.
    popup->add<Canvas>().sort_order = 5;
    popup->get<Canvas>()->set_enabled(false);
    SceneObject& box = s.create("box", popup);
    place(box, {0, 0}, {500, 300});
    button(box, "ok", {0, -60}, {200, 70});
    button(box, "x", {200, 100}, {50, 50});
    world.wake();
  }
  static void place(SceneObject& o, Vec2 offset, Vec2 size) {
    auto& rt = o.add<RectTransform>();
    rt.offset = offset;
    rt.size = size;
  }
  Button& button(SceneObject& parent, const std::string& name, Vec2 offset, Vec2 size) {
    SceneObject& o = world.scene().create(name, &parent);
    place(o, offset, size);
    o.add<Image>().color = {0.2f, 0.3f, 0.6f, 1};
    return o.add<Button>();
  }
  // Keeps the order in which focus_targets returns the buttons, which the first test relies on.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const UiElement& e : focus_targets(world.scene(), layout)) out.push_back(e.object->name());
    return out;
  }
  // Stands for one frame's update: the tests call it after a change to the scene, since the focus
  // does not follow by itself.
  void refresh() { focus.refresh(world.engine.scene(), world.engine.scene_generation(), layout); }
  std::string focused() { return focus.focused() ? focus.focused()->name() : "-"; }

  test::TestWorld world;
  UiLayout layout{1280, 720};
  UiFocus focus;
  // Owned by the scene; kept here so that tests can switch its canvas on and off.
  SceneObject* popup = nullptr;
};

TEST_F(UiFocusMenu, TargetsAreTheButtonsAPressReachesOnTheFrontCanvasInReadingOrder) {
  EXPECT_EQ(names(), (std::vector<std::string>{"play", "a", "b", "c", "d"}))
      << "neither the covered button nor the unpressable one";
  popup->get<Canvas>()->set_enabled(true);
  // x sits at y 100 and ok at y -60, so x comes first although it was created second.
  EXPECT_EQ(names(), (std::vector<std::string>{"x", "ok"})) << "the popup's only";
}

TEST_F(UiFocusMenu, ArrowsGoToTheNearestButtonThatWayAndTabWraps) {
  std::vector<UiElement> t = focus_targets(world.scene(), layout);
  auto at = [&](const std::string& name) {
    for (std::size_t i = 0; i < t.size(); ++i)
      if (t[i].object->name() == name) return i;
    ADD_FAILURE() << name;
    // Reached only after a failure; index 0 just lets the helper return something.
    return std::size_t{0};
  };
  struct Case {
    const char* from;
    FocusMove move;
    const char* to;  // null: nothing that way
  };
  // play lies midway between a and b, and the tie goes to a. Right of b there is only the button
  // that cannot be pressed, which is no target, so there is nowhere to go. next and previous
  // follow reading order and wrap, from d to play and back.
  for (const Case& c : {Case{"play", FocusMove::down, "a"}, Case{"a", FocusMove::right, "b"},
                        Case{"b", FocusMove::down, "d"}, Case{"d", FocusMove::left, "c"},
                        Case{"c", FocusMove::up, "a"}, Case{"b", FocusMove::up, "play"},
                        Case{"play", FocusMove::up, nullptr}, Case{"b", FocusMove::right, nullptr},
                        Case{"d", FocusMove::next, "play"}, Case{"play", FocusMove::previous, "d"},
                        Case{"a", FocusMove::next, "b"}}) {
    auto to = focus_step(t, at(c.from), c.move);
    if (!c.to) {
      EXPECT_FALSE(to) << c.from << " " << static_cast<int>(c.move);
      continue;
    }
    // Stops here if there is no result, because the next line dereferences it.
    ASSERT_TRUE(to) << c.from << " " << static_cast<int>(c.move);
    EXPECT_EQ(t[*to].object->name(), c.to) << c.from << " " << static_cast<int>(c.move);
  }
}

TEST_F(UiFocusMenu, APopupTakesTheFocusToItsMainButtonAndGivesItBackWhenItCloses) {
  // The first refresh picks the start: play covers 400 x 100 = 40000, each grid button 150 x 60 =
  // 9000.
  refresh();
  EXPECT_EQ(focused(), "play") << "the largest button";
  ASSERT_TRUE(focus.move(FocusMove::down));
  ASSERT_TRUE(focus.move(FocusMove::right));
  EXPECT_EQ(focused(), "b");
  // A refresh without a change must keep the player's choice and not jump back to the largest
  // button.
  refresh();
  EXPECT_EQ(focused(), "b") << "nothing changed";
  popup->get<Canvas>()->set_enabled(true);
  refresh();
  // Size decides over reading order: ok covers 200 x 70 = 14000, x only 2500, though x is listed
  // first.
  EXPECT_EQ(focused(), "ok") << "larger than the close button";
  popup->get<Canvas>()->set_enabled(false);
  refresh();
  EXPECT_EQ(focused(), "b") << "back to where it was";
}

TEST_F(UiFocusMenu, AButtonThatGoesHandsTheFocusToItsNearestNeighbour) {
  refresh();
  // From play the first step goes to a, the second to c right below it.
  focus.move(FocusMove::down);
  focus.move(FocusMove::down);
  EXPECT_EQ(focused(), "c");
  // c stays in the scene but is no longer a target. a is 100 away and d is 200, so the focus goes
  // to a.
  world.scene().find("c")->get<Button>()->interactable = false;
  refresh();
  EXPECT_EQ(focused(), "a");
  // A new scene starts afresh.
  focus.refresh(world.engine.scene(), world.engine.scene_generation() + 1, layout);
  EXPECT_EQ(focused(), "play");
  // Without a scene there is nothing to focus, and the old button must not be kept.
  focus.refresh(nullptr, 0, layout);
  EXPECT_EQ(focused(), "-");
}

}  // namespace
}  // namespace ph

/*
 * Checks how UiLayout turns canvases and RectTransforms into a scale, screen rectangles, a draw
 * order and the button that a press reaches. The scene tests build a small tree by hand, wake the
 * world and then ask a layout made for one screen size. Screen rectangles start at the top left
 * with y going down, while anchors and offsets count y upwards, so the expected numbers switch
 * between the two. The rules build on each other: draw order settles what is in front, and what is
 * in front settles who gets the press.
 */
#include "engine/ui/ui_layout.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text_label.hpp"
#include "support/test_world.hpp"

namespace ph {
namespace {

// The checks are non-fatal, so a wrong rectangle reports each side that is off, not just the
// first.
void expect_rect(const ScreenRect& r, ScreenRect want) {
  EXPECT_FLOAT_EQ(r.x, want.x);
  EXPECT_FLOAT_EQ(r.y, want.y);
  EXPECT_FLOAT_EQ(r.w, want.w);
  EXPECT_FLOAT_EQ(r.h, want.h);
}

// The anchor is a fraction of the parent's rectangle with (0, 0) at its bottom left. The offset
// leads from there to the element's centre, not to a corner, and is scaled along with the size.
RectTransform& place(SceneObject& o, Vec2 anchor, Vec2 offset, Vec2 size) {
  auto& rt = o.add<RectTransform>();
  rt.anchor = anchor;
  rt.offset = offset;
  rt.size = size;
  return rt;
}

struct ScaleCase {
  int w, h;
  float scale;
};

TEST(UiLayoutScale, FitsTheReferenceCanvasButKeepsButtonsFingerSized) {
  // The scale is the smaller of w / 1280 and h / 720, but not less than 0.48. 800x360 gives
  // min(0.625, 0.5) = 0.5, while 480x270 would give 0.375 and is raised to 0.48, as is an empty
  // screen.
  for (auto c : std::vector<ScaleCase>{{1280, 720, 1},
                                       {1920, 1080, 1.5f},
                                       {800, 360, 0.5f},
                                       {2560, 720, 1},
                                       {1280, 1440, 1},
                                       {480, 270, 0.48f},
                                       {0, 0, 0.48f}}) {
    UiLayout layout(c.w, c.h);
    EXPECT_FLOAT_EQ(layout.scale(), c.scale) << c.w << "x" << c.h;
    // A button 100 units wide still covers 48 pixels at the smallest scale.
    EXPECT_GE(100 * layout.scale(), 48) << c.w << "x" << c.h;
  }
}

// A canvas with an action button at the bottom right, its label, a stretched
// backdrop and an object without a RectTransform.
class UiLayoutRects : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene& s = world.scene();
    canvas = &s.create("canvas");
    canvas->add<Canvas>();
    button = &s.create("button", canvas);
    place(*button, {1, 0}, {-150, 250}, {150, 150});
    label = &s.create("label", button);
    place(*label, {0.5f, 0.5f}, {0, -50}, {150, 40});
    fill = &s.create("fill", button);
    // No size is set here: stretch makes the element take its parent's whole rectangle.
    fill->add<RectTransform>().stretch = true;
    plain = &s.create("plain", button);
    world.wake();
  }
  test::TestWorld world;
  SceneObject* canvas = nullptr;
  SceneObject* button = nullptr;
  SceneObject* label = nullptr;
  SceneObject* fill = nullptr;
  SceneObject* plain = nullptr;
};

TEST_F(UiLayoutRects, AtTheReferenceSize) {
  UiLayout layout(1280, 720);
  expect_rect(layout.rect_of(*canvas), {0, 0, 1280, 720});
  // The centre is (1280 - 150, 720 - 250) = (1130, 470); taking off half the size, 75, gives the
  // corner (1055, 395).
  expect_rect(layout.rect_of(*button), {1055, 395, 150, 150});
  // A negative y offset goes down the screen: the centre is at 470 + 50 = 520, and the top is 20
  // above it.
  expect_rect(layout.rect_of(*label), {1055, 500, 150, 40});
  expect_rect(layout.rect_of(*fill), {1055, 395, 150, 150});
  expect_rect(layout.rect_of(*plain), {1055, 395, 150, 150});
}

TEST_F(UiLayoutRects, AtAPhoneSize) {
  UiLayout layout(800, 360);
  // A canvas covers the real screen whatever the scale; only what is placed on it shrinks.
  expect_rect(layout.rect_of(*canvas), {0, 0, 800, 360});
  // Anchored to the right edge, half size: centre (800 - 75, 360 - 125).
  expect_rect(layout.rect_of(*button), {687.5f, 197.5f, 75, 75});
  // The label's offset is halved too: its centre is at 235 + 25 = 260, less half of the height 20.
  expect_rect(layout.rect_of(*label), {687.5f, 250, 75, 20});
  expect_rect(layout.rect_of(*plain), {687.5f, 197.5f, 75, 75});
}

TEST(UiLayoutDrawList, CanvasesBySortOrderThenSceneOrderChildrenAfterParents) {
  test::TestWorld world;
  Scene& s = world.scene();
  auto canvas = [&](const char* name, int order) -> SceneObject& {
    SceneObject& o = s.create(name);
    o.add<Canvas>().sort_order = order;
    return o;
  };
  auto element = [&](const char* name, SceneObject& parent) -> SceneObject& {
    SceneObject& o = s.create(name, &parent);
    o.add<RectTransform>();
    o.add<Image>();
    return o;
  };
  SceneObject& top = canvas("top", 5);
  SceneObject& low = canvas("low", 1);
  // Shares sort order 1 with "low", so only its later place in the scene puts "second" after
  // "first".
  SceneObject& low_too = canvas("low too", 1);
  SceneObject& off = canvas("off", 0);
  SceneObject& panel = element("panel", top);
  element("icon", panel);
  s.create("caption", &panel).add<TextLabel>();
  element("sibling", top);
  element("first", low);
  element("second", low_too);
  // From here on come elements the list must leave out: an inactive object, a disabled image, a
  // button with nothing to draw and, further down, one on a disabled canvas and one on no canvas.
  element("gone", low).set_active(false);
  element("unlit", low).get<Image>()->set_enabled(false);
  s.create("only a button", &low).add<Button>();
  element("hidden", off);
  SceneObject& inner = s.create("inner", &panel);
  inner.add<Canvas>().sort_order = 0;  // nested, but sorted on its own
  element("nested", inner);
  element("not on a canvas", s.create("loose"));
  world.wake();
  off.get<Canvas>()->set_enabled(false);

  std::vector<std::string> names;
  for (const UiElement& e : UiLayout(1280, 720).draw_list(world.scene())) {
    names.push_back(e.object->name());
    // "nested" must report the inner canvas, the nearest one above it, and not "top".
    EXPECT_EQ(e.canvas, canvas_of(*e.object));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"nested", "first", "second", "panel", "icon",
                                             "caption", "sibling"}));
}

// Two overlapping buttons ("back", then "front" over its right half) and an
// element drawn over both.
class UiLayoutHits : public ::testing::Test {
 protected:
  // On this screen the scale is 1, so "back" spans x 590 to 690 and "front" 640 to 740, both y 310
  // to 410. "cover" spans x 440 to 840 and y 160 to 560, and so lies over both test points.
  void SetUp() override {
    Scene& s = world.scene();
    SceneObject& low = s.create("low");
    low.add<Canvas>().sort_order = 0;
    back = make_button("back", low, {0, 0});
    // Made after "back" on the same canvas, so it is drawn later and lies in front where they
    // overlap.
    front = make_button("front", low, {50, 0});
    SceneObject& high = s.create("high");
    high_canvas = &high.add<Canvas>();
    high_canvas->sort_order = 1;
    cover = &s.create("cover", &high);
    place(*cover, {0.5f, 0.5f}, {0, 0}, {400, 400});
    cover_image = &cover->add<Image>();
    world.wake();
  }
  Button* make_button(const char* name, SceneObject& parent, Vec2 offset) {
    SceneObject& o = world.scene().create(name, &parent);
    place(o, {0.5f, 0.5f}, offset, {100, 100});
    o.add<Image>();
    return &o.add<Button>();
  }
  const Button* hit(float x, float y) { return layout.hit_test(world.scene(), x, y); }

  test::TestWorld world;
  UiLayout layout{1280, 720};
  Button* back = nullptr;
  Button* front = nullptr;
  Canvas* high_canvas = nullptr;
  SceneObject* cover = nullptr;
  Image* cover_image = nullptr;
  // Screen points: back only, both, neither.
  static constexpr float kBackX = 600, kBothX = 660, kY = 360;
};

TEST_F(UiLayoutHits, TheFrontMostPressableButtonTakesThePress) {
  // With the cover active, its opaque image would take each press aimed at the buttons.
  cover->set_active(false);
  EXPECT_EQ(hit(kBackX, kY), back);
  EXPECT_EQ(hit(kBothX, kY), front);
  EXPECT_EQ(hit(100, 100), nullptr);
  front->interactable = false;  // its image still covers the back button
  EXPECT_EQ(hit(kBothX, kY), nullptr);
  front->set_enabled(false);  // a switched-off button's image still does too
  EXPECT_EQ(hit(kBothX, kY), nullptr);
  front->object().get<Image>()->set_enabled(false);
  EXPECT_EQ(hit(kBothX, kY), back);
}

TEST_F(UiLayoutHits, WhatIsDrawnInFrontDecidesWhetherPressesGetThrough) {
  struct Case {
    const char* what;
    bool cover_active, canvas_on, image_on;
    float alpha;
    bool blocked;
  };
  for (const Case& c : std::vector<Case>{{"an opaque image", true, true, true, 1, true},
                                         {"a faint image", true, true, true, 0.1f, true},
                                         {"a clear image", true, true, true, 0, false},
                                         {"a switched-off image", true, true, false, 1, false},
                                         {"an inactive object", false, true, true, 1, false},
                                         {"a switched-off canvas", true, false, true, 1, false}}) {
    // Each case sets all four switches, so nothing carries over from the case before it.
    cover->set_active(c.cover_active);
    high_canvas->set_enabled(c.canvas_on);
    cover_image->set_enabled(c.image_on);
    cover_image->color.a = c.alpha;
    EXPECT_EQ(hit(kBothX, kY), c.blocked ? nullptr : front) << c.what;
  }
}

TEST_F(UiLayoutHits, ABlockingChildPassesThePressToItsButtonAndPressableButtonsInFrontWin) {
  cover->set_active(false);
  SceneObject& icon = world.scene().create("icon", &front->object());
  place(icon, {0.5f, 0.5f}, {0, 0}, {40, 40});
  icon.add<Image>();
  EXPECT_EQ(hit(kBothX, kY), front);
  front->interactable = false;
  EXPECT_EQ(hit(kBothX, kY), nullptr);

  // The cover now has a button of its own, so the image that blocked presses in the other tests
  // receives this one.
  cover->set_active(true);
  Button& over = cover->add<Button>();
  EXPECT_EQ(hit(kBothX, kY), &over);
  EXPECT_EQ(layout.element_at(world.scene(), kBothX, kY), cover);
}

TEST_F(UiLayoutHits, ElementAtTakesClearAreasItIsAskedFor) {
  cover_image->color.a = 0;
  auto is_cover = [this](const SceneObject& o) { return &o == cover; };
  // Without a predicate a fully clear image is passed over, and the search goes on to the button
  // behind it.
  EXPECT_EQ(layout.element_at(world.scene(), kBothX, kY), &front->object());
  EXPECT_EQ(layout.element_at(world.scene(), kBothX, kY, is_cover), cover);
  // The predicate does not widen the area: (5, 5) lies outside the cover's rectangle, so nothing
  // is found.
  EXPECT_EQ(layout.element_at(world.scene(), 5, 5, is_cover), nullptr);
}

}  // namespace
}  // namespace ph

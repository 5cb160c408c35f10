/*
 * Paints the on-screen interface of a small scene into a batch and reads the vertices and clip
 * rectangles back, without a window. Each test builds its elements, wakes the world and paints,
 * then changes one thing and paints again. The batch is the only output looked at, so an empty one
 * means that nothing would be drawn.
 */
#include "engine/render/hud.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/simulated_ads.hpp"
#include "engine/render/frame_view.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text_label.hpp"
#include "support/test_world.hpp"

namespace ph::render {
namespace {

class HudTest : public ::testing::Test {
 protected:
  static constexpr const char* kMapCanvas = "map canvas";
  static constexpr const char* kMapElement = "map view";

  void SetUp() override {
    std::string error;
    font = Font::load(std::string(PH_TEST_DATA_DIR) + "/fonts/DejaVuSans.ttf", atlas, error);
    ASSERT_TRUE(font) << error;
    HudSettings settings;
    settings.map_canvas = kMapCanvas;
    settings.map_element = kMapElement;
    settings.map_frame = 0.05f;
    MapMarker player;
    player.tag = "Player";
    player.sprite = "arrow";
    player.followed = true;
    settings.map_markers.push_back(player);
    // The settings are moved into the painter, so they must be complete by now.
    hud = std::make_unique<HudPainter>(sheet, *font, std::move(settings));
  }

  // Makes a child with a white image, so that a test can read any tint straight from the vertex
  // colours.
  SceneObject& element(const std::string& name, SceneObject& parent, Vec2 anchor, Vec2 size,
                       const std::string& sprite = "") {
    SceneObject& o = world.scene().create(name, &parent);
    auto& rt = o.add<RectTransform>();
    rt.anchor = anchor;
    rt.size = size;
    auto& img = o.add<Image>();
    img.color = {1, 1, 1, 1};
    img.sprite = sprite;
    return o;
  }

  // Clearing comes first, or the vertices of the last paint would remain and the checks for an
  // empty batch would fail. The view is rebuilt before the painter is given it, so that it matches
  // the scene as it is now.
  void paint() {
    batch.clear();
    view.build(world.scene(), 16.0f / 9);
    hud->paint(&world.scene(), view, layout, world.ads.get(), batch);
  }

  test::TestWorld world;
  // The atlas must be declared before the sheet and the batch, which are built on it. Members go
  // in reverse order, so the painter is destroyed before the font and sheet it was given.
  Atlas atlas{1024, 1024};
  SpriteSheet sheet{atlas, {}};
  std::unique_ptr<Font> font;
  std::unique_ptr<HudPainter> hud;
  FrameView view;
  UiBatch batch{atlas};
  UiLayout layout{1280, 720};
};

TEST_F(HudTest, TheMapDrawsInItsViewOnlyWhileItsCanvasIsOn) {
  SceneObject& canvas = world.scene().create(kMapCanvas);
  auto& c = canvas.add<Canvas>();
  // Centred on the corner of the 1280 by 720 layout, the 220 square spans x from 1170 to 1390 and
  // y from -110 to 110, which gives the bounds below.
  element(kMapElement, canvas, {1, 1}, {220, 220}, "minimap");
  world.wake();

  paint();
  // Returns the first clip rectangle in the batch; the map is the only thing in this scene that
  // draws with one.
  auto clipped = [&] {
    for (const UiDraw& d : batch.draws())
      if (d.clip) return d.clip;
    return std::optional<ScreenRect>{};
  };
  auto clip = clipped();
  ASSERT_TRUE(clip);
  // Inside the view's rect (anchored on the top right corner), inside its frame.
  EXPECT_GT(clip->x, 1280 - 110);
  EXPECT_LT(clip->x + clip->w, 1280 + 110);
  EXPECT_LT(clip->y + clip->h, 110);

  c.set_enabled(false);
  paint();
  EXPECT_FALSE(clipped());
  EXPECT_TRUE(batch.vertices().empty());
}

TEST_F(HudTest, AButtonThatCannotBePressedIsGreyed) {
  SceneObject& canvas = world.scene().create("ui");
  canvas.add<Canvas>();
  SceneObject& open = element("open", canvas, {0.5f, 0.5f}, {100, 100});
  Button& button = open.add<Button>();
  world.wake();
  paint();
  ASSERT_FALSE(batch.vertices().empty());
  EXPECT_EQ(batch.vertices()[0].color[3], 255);
  button.interactable = false;
  paint();
  // Both alpha and red must drop from the full 255 of the white image.
  EXPECT_LT(batch.vertices()[0].color[3], 255);
  EXPECT_LT(batch.vertices()[0].color[0], 255);
}

TEST_F(HudTest, AnAdvertCoversTheWindowAndDrawsItsCloseButton) {
  world.wake();
  paint();
  // Nothing else draws in this scene, so all vertices found later belong to the advert.
  EXPECT_TRUE(batch.vertices().empty());
  SimulatedAds& ads = (*world.ads);
  ads.set_mode(AdMode::none);
  ads.showVideoOrInterstitial();
  ASSERT_EQ(ads.overlay(), "interstitial");
  paint();
  const auto& v = batch.vertices();
  // A quad is two triangles, six vertices, so 12 is the least for a backdrop and a button.
  ASSERT_GE(v.size(), 12u);
  EXPECT_EQ(v[0].x, 0);  // the first quad is the backdrop over everything
  EXPECT_EQ(v[2].x, 1280);
  EXPECT_EQ(v[2].y, 720);
  ScreenRect close = ad_close_button_rect(layout);
  // The last quad's second triangle begins three from the end, again at the top left corner, and
  // its final vertex lies on the bottom edge.
  const UiVertex& last = v[v.size() - 3];  // the last quad's top left corner
  EXPECT_NEAR(last.x, close.x, 0.01f);
  EXPECT_NEAR(v.back().y, close.y + close.h, 0.01f);
}

TEST_F(HudTest, TheFocusRingGoesRoundItsButtonAndRoundAnIconAsACircle) {
  world.wake();
  auto bounds = [&] {
    // The rectangle is borrowed to hold two corners, so w and h are the right and bottom edges
    // here, not sizes. An empty batch would leave the starting extremes in place.
    ScreenRect b{1e9f, 1e9f, -1e9f, -1e9f};  // x0, y0, x1, y1
    for (const UiVertex& v : batch.vertices()) {
      b.x = std::min(b.x, v.x);
      b.y = std::min(b.y, v.y);
      b.w = std::max(b.w, v.x);
      b.h = std::max(b.h, v.y);
    }
    return b;
  };
  const ScreenRect button{100, 100, 200, 80};
  hud->set_focus(FocusRing{button, ""});
  paint();
  ASSERT_FALSE(batch.vertices().empty());
  ScreenRect b = bounds();
  EXPECT_LT(b.x, 100);
  EXPECT_LT(b.y, 100);
  EXPECT_GT(b.w, 300);
  EXPECT_GT(b.h, 180) << "outside the button all round";

  // With an icon named, the ring closes round the icon in the button's middle, at x = 100 + 200 /
  // 2 = 200.
  hud->set_focus(FocusRing{button, "close"});
  paint();
  b = bounds();
  EXPECT_NEAR(b.w - b.x, b.h - b.y, 1) << "a circle round the icon's square";
  EXPECT_LT(b.w - b.x, 200) << "not round the whole rectangle";
  EXPECT_NEAR((b.x + b.w) / 2, 200, 1);

  hud->set_focus(std::nullopt);
  paint();
  EXPECT_TRUE(batch.vertices().empty());
}

// A notice's caption follows its image, and a backdrop follows its text: a
// script that switches one leaves no stray word or empty bar on the screen.
TEST_F(HudTest, ACaptionShowsWithItsImageAndABackdropWithItsText) {
  SceneObject& canvas = world.scene().create("ui");
  canvas.add<Canvas>();
  SceneObject& notice = element("notice", canvas, {0.2f, 0.2f}, {240, 40});
  SceneObject& caption = world.scene().create("notice label", &notice);
  caption.add<RectTransform>().stretch = true;
  auto& words = caption.add<TextLabel>();
  words.text = "Not enough coins";
  words.only_with_image = true;
  SceneObject& bar = element("bar", canvas, {0.5f, 0.8f}, {600, 60});
  // The bar's own label has no text yet, so the bar must stay out of the first two paints.
  bar.get<Image>()->only_with_text = true;
  SceneObject& line = world.scene().create("bar label", &bar);
  line.add<RectTransform>().stretch = true;
  auto& said = line.add<TextLabel>();
  world.wake();

  paint();
  const std::size_t with_notice = batch.vertices().size();
  // One quad is six vertices, so more than six means the words were drawn as well as the image.
  EXPECT_GT(with_notice, 6u) << "the notice's image and its words";
  // Only the image component is switched off; the caption's object stays active, so its own flag
  // has to hide it.
  notice.get<Image>()->set_enabled(false);
  paint();
  EXPECT_TRUE(batch.vertices().empty()) << "neither the words nor the empty bar";
  said.text = "Aim at a thing";
  paint();
  EXPECT_GT(batch.vertices().size(), 6u) << "the bar and its line";
}

}  // namespace
}  // namespace ph::render

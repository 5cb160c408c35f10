/*
 * Turns a frame's 2D content into quads in a UiBatch, later ones lying over earlier ones. Paint
 * runs from the aimed-at label through the canvases and adverts to the focus ring, so that order
 * is also the stacking order. Text goes through one shared glyph buffer, and stretched sprites
 * through one panel routine that allows for the spread round a sprite's shape. Where a named
 * sprite is not found, the fixed decorations fall back to plain filled rectangles.
 */
#include "engine/render/hud.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/scene.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/render/frame_view.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text_label.hpp"

namespace ph::render {
namespace {

// A button that cannot be pressed shows greyed, as engines tint it.
Color disabled(Color c) {
  return {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a * 0.5f};
}

// Looks at direct children only; one active child with an enabled, non-empty label is enough.
// Images marked only_with_text depend on this.
bool has_text(const SceneObject& o) {
  return std::any_of(o.children().begin(), o.children().end(), [](const SceneObject* c) {
    const auto* label = c->get<TextLabel>();
    return c->active_in_scene() && label && label->enabled() && !label->text.empty();
  });
}

// The counterpart for labels marked only_with_image: it asks the parent. An object without a
// parent gives false, so such a label stays hidden.
bool image_shown(const SceneObject& o) {
  const SceneObject* p = o.parent();
  const auto* img = p ? p->get<Image>() : nullptr;
  return img && img->enabled();
}

}  // namespace

// The scene and the adverts are each skipped when null, while the focus ring depends on neither
// and is still drawn.
void HudPainter::paint(Scene* scene, FrameView& view, const UiLayout& layout,
                       const SimulatedAds* ads, UiBatch& batch) {
  if (scene) {
    paint_label(view, layout, batch);
    paint_canvases(*scene, view, layout, batch);
  }
  if (ads) paint_ads(*ads, layout, batch);
  if (focus_) paint_focus(*focus_, layout, batch);
}

void HudPainter::paint_focus(const FocusRing& focus, const UiLayout& layout, UiBatch& batch) {
  float k = layout.scale();
  ScreenRect r = focus.rect;
  // An icon is drawn as the largest square that fits: it is ringed round.
  const Sprite* icon = focus.sprite.empty() ? nullptr : sprites_.find(focus.sprite);
  bool round = icon && !icon->sliced;
  if (round) {
    float side = std::min(r.w, r.h);
    // A 100 by 60 button has its icon ringed as a 60 by 60 square, moved 20 to the right.
    r = {r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, side, side};
  }
  auto grown = [&r](float by) {
    return ScreenRect{r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
  };
  const Sprite* s = sprites_.find("focus");
  if (!s) {
    // The strips run from 4 * k to 1 * k outside the button, which leaves a gap of k between them
    // and its edge.
    ScreenRect o = grown(4 * k);
    float t = 3 * k;
    Color c{1, 0.85f, 0.25f, 1};
    batch.fill({o.x, o.y, o.w, t}, c);
    batch.fill({o.x, o.y + o.h - t, o.w, t}, c);
    batch.fill({o.x, o.y, t, o.h}, c);
    batch.fill({o.x + o.w - t, o.y, t, o.h}, c);
    return;
  }
  // A dark line round the button, then the bright ring a little apart and a
  // glow fading outwards from it.
  const Sprite* circle = round ? sprites_.find("focus round") : nullptr;
  if (circle) {
    auto ring = [&](float by, Color c) {
      // The sprite's shape fills only kInner of its kCell wide cell, so the quad is enlarged by
      // that ratio. The shape itself, not the cell, then ends `by` pixels outside the button.
      float side = (std::min(r.w, r.h) + 2 * by) * SpriteSheet::kCell / SpriteSheet::kInner;
      batch.rect({r.x + r.w / 2 - side / 2, r.y + r.h / 2 - side / 2, side, side}, circle->cell, c);
    };
    // The two faint glows go down first, so that the dark line and the bright ring are painted
    // over them.
    ring(17 * k, {1, 0.78f, 0.2f, 0.12f});
    ring(14 * k, {1, 0.8f, 0.2f, 0.25f});
    ring(5 * k, {0.05f, 0.04f, 0.02f, 0.6f});
    ring(9 * k, {1, 0.87f, 0.3f, 1});
    return;
  }
  // The second term matters only when the shorter side is under 12 * k. At k = 1 a side of 8 gives
  // 4 + 8 = 12 instead of 14.
  float corner = std::min(14 * k, std::min(r.w, r.h) / 2 + 8 * k);
  panel(*s, grown(15 * k), corner + 9 * k, {1, 0.78f, 0.2f, 0.12f}, batch);
  panel(*s, grown(12 * k), corner + 6 * k, {1, 0.8f, 0.2f, 0.25f}, batch);
  panel(*s, grown(3 * k), corner * 0.55f, {0.05f, 0.04f, 0.02f, 0.6f}, batch);
  panel(*s, grown(8 * k), corner + 2 * k, {1, 0.87f, 0.3f, 1}, batch);
}

// The glyph buffer is a member so that its storage is reused from call to call; it holds just the
// current string and must be emptied first.
void HudPainter::text(std::string_view s, const ScreenRect& box, float size_px,
                      std::string_view align, Color color, UiBatch& batch) {
  glyphs_.clear();
  layout_text(font_, s, {box.x, box.y, box.w, box.h}, size_px, align, glyphs_);
  for (const PlacedGlyph& g : glyphs_)
    batch.rect({g.x, g.y, static_cast<float>(g.glyph->cell.w) * g.scale,
                static_cast<float>(g.glyph->cell.h) * g.scale},
               g.glyph->cell, color);
}

void HudPainter::paint_label(const FrameView& view, const UiLayout& layout, UiBatch& batch) {
  if (view.label().empty()) return;
  auto w = static_cast<float>(layout.width()), h = static_cast<float>(layout.height());
  auto at = view.to_window(view.label_anchor(), w, h);
  // Nothing is drawn for an anchor behind the camera or outside the window, so the plate is not
  // pushed back to the window's edge.
  if (!at || at->x < 0 || at->y < 0 || at->x > w || at->y > h) return;
  float size = 24 * layout.scale();
  // The extra `size` leaves half a letter height free on each side. At scale 1, text 100 wide gets
  // a plate of 124 by 36 whose bottom edge is centred on the anchor.
  float width = text_width(font_, view.label(), size) + size;
  float height = size * 1.5f;
  ScreenRect plate{at->x - width / 2, at->y - height, width, height};
  if (const Sprite* s = sprites_.find("notice"))
    panel(*s, plate, height * 0.4f, {0, 0, 0, 0.6f}, batch);
  else
    batch.fill(plate, {0, 0, 0, 0.6f});
  text(view.label(), plate, size, "center", {1, 1, 1, 1}, batch);
}

void HudPainter::image(const SceneObject& o, const Image& img, const ScreenRect& r,
                       UiBatch& batch) {
  Color c = img.color;
  // Greys a local copy of the colour, so the image gets its own colour back as soon as the button
  // can be pressed again.
  if (const auto* b = o.get<Button>(); b && b->live() && !b->interactable) c = disabled(c);
  const Sprite* s = img.sprite.empty() ? nullptr : sprites_.find(img.sprite);
  if (!s) {
    batch.fill(r, c);
  } else if (s->sliced) {
    // The border is a share of the shorter side: a 200 by 40 image with a border of 0.25 gets
    // corners of 10 pixels.
    panel(*s, r, std::min(r.w, r.h) * s->border, c, batch);
  } else {
    // Icons keep their shape: the largest square that fits, centred, with
    // the sprite's -1..1 square on it and the spread outside.
    float side = std::min(r.w, r.h) * SpriteSheet::kCell / SpriteSheet::kInner;
    batch.rect({r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, side, side}, s->cell, c);
  }
}

// Draws a stretched sprite whose corners are border_px wide on screen. The margin scales the atlas
// spread by the same factor as the border: if 16 atlas pixels of border are drawn as 8, the spread
// is halved too. Both the sprite's border and its cell width must be non-zero, as they are divided
// by.
void HudPainter::panel(const Sprite& s, const ScreenRect& r, float border_px, Color c,
                       UiBatch& batch) {
  // Panels reach their cell's inner edge; the spread goes outside the rect.
  float m = Atlas::kSpread * border_px / (s.border * static_cast<float>(s.cell.w));
  batch.sliced({r.x - m, r.y - m, r.w + 2 * m, r.h + 2 * m}, s.cell, s.border, border_px, c);
}

// One element may carry an image, the map and a label. They are drawn in that order, so the map
// lies over its frame and the text over both.
void HudPainter::paint_canvases(Scene& scene, FrameView& view, const UiLayout& layout,
                                UiBatch& batch) {
  for (const UiElement& e : layout.draw_list(scene)) {
    const SceneObject& o = *e.object;
    if (const auto* img = o.get<Image>();
        img && img->enabled() && (!img->only_with_text || has_text(o)))
      image(o, *img, e.rect, batch);
    // Both names must match, so an element of the same name on another canvas gets no map. An
    // empty map_element turns the map off.
    if (!settings_.map_element.empty() && o.name() == settings_.map_element &&
        e.canvas->object().name() == settings_.map_canvas) {
      // Inside the frame the element's sprite draws.
      float inset = std::min(e.rect.w, e.rect.h) * settings_.map_frame;
      // With map_frame 0.1, a 200 by 150 element has an inset of 15 on each edge, leaving 170 by
      // 120 for the map.
      ScreenRect inner{e.rect.x + inset, e.rect.y + inset, e.rect.w - 2 * inset,
                       e.rect.h - 2 * inset};
      map_.draw(scene, view, inner, settings_.map_markers, sprites_, batch);
    }
    if (const auto* label = o.get<TextLabel>(); label && label->enabled() && !label->text.empty() &&
                                                (!label->only_with_image || image_shown(o)))
      text(label->text, e.rect, label->font_size * layout.scale(), label->align, label->color,
           batch);
  }
}

// Banner, notice and overlay are independent of each other and can show together. The overlay
// comes last because its backdrop covers the whole window, nearly opaque, including the other two.
void HudPainter::paint_ads(const SimulatedAds& ads, const UiLayout& layout, UiBatch& batch) {
  float k = layout.scale();
  auto place = [&](const ScreenRect& parent, Vec2 anchor, Vec2 offset, Vec2 size) {
    return layout.place(parent, anchor, offset, size);
  };
  if (ads.banner_shown()) {
    ScreenRect r = ad_banner_rect(layout);
    batch.fill(r, {0.15f, 0.15f, 0.18f, 1});
    // The lighter fill is 3 * k smaller on each edge, which leaves the dark one showing as a
    // border.
    batch.fill({r.x + 3 * k, r.y + 3 * k, r.w - 6 * k, r.h - 6 * k}, {0.97f, 0.97f, 0.92f, 1});
    ScreenRect tag = place(r, {0, 1}, {30, -18}, {44, 24});
    batch.fill(tag, {1, 0.8f, 0.1f, 1});
    text("Ad", tag, 16 * k, "center", {0, 0, 0, 1}, batch);
    text("SIMULATED BANNER AD", place(r, {0.5f, 0.5f}, {0, 10}, {600, 50}), 30 * k, "center",
         {0.1f, 0.1f, 0.15f, 1}, batch);
    text("not a real advert", place(r, {0.5f, 0.5f}, {0, -25}, {600, 30}), 18 * k, "center",
         {0.35f, 0.35f, 0.4f, 1}, batch);
  }
  if (const std::string& notice = ads.notice(); !notice.empty()) {
    ScreenRect r = place(layout.window_rect(), {0.5f, 1}, {0, -120}, {640, 70});
    batch.fill(r, {0.1f, 0.1f, 0.12f, 0.92f});
    text(notice, r, 26 * k, "center", {1, 1, 1, 1}, batch);
  }
  const std::string& overlay = ads.overlay();
  if (overlay.empty()) return;
  ScreenRect screen = layout.window_rect();
  bool video = overlay == "video";
  batch.fill(screen, video ? Color{0.04f, 0.04f, 0.06f, 0.97f} : Color{0.07f, 0.11f, 0.22f, 0.97f});
  ScreenRect frame = place(screen, {0.5f, 0.5f}, {0, 20}, {900, 420});
  batch.fill(frame, {1, 1, 1, 0.08f});
  text(video ? "SIMULATED VIDEO AD" : "SIMULATED INTERSTITIAL AD",
       place(screen, {0.5f, 0.5f}, {0, 110}, {1100, 90}), 56 * k, "center", {1, 1, 1, 1}, batch);
  text("The game's stand-in for an advert. Nothing is shown or tracked.",
       place(screen, {0.5f, 0.5f}, {0, 30}, {1100, 50}), 26 * k, "center", {0.8f, 0.8f, 0.85f, 1},
       batch);
  std::string hint;
  if (video && ads.seconds_left() > 0) {
    // Rounded up, so 4.2 seconds reads as 5 and the count never shows 0; once the time is up the
    // other hint takes over.
    int left = static_cast<int>(std::ceil(ads.seconds_left()));
    hint = "Ends in " + std::to_string(left) + " s - close it to skip";
  } else {
    hint = "Close it to carry on";
  }
  text(hint, place(screen, {0.5f, 0.5f}, {0, -60}, {1100, 50}), 30 * k, "center",
       {1, 0.85f, 0.3f, 1}, batch);
  // Drawn after the backdrop and the texts so that it stays visible on top of them.
  ScreenRect close = ad_close_button_rect(layout);
  if (const Sprite* s = sprites_.find("close"))
    batch.rect(close, s->cell, {1, 1, 1, 1});
  else
    batch.fill(close, {1, 1, 1, 1});
}

}  // namespace ph::render

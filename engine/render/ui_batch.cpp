/*
 * Collects the UI's quads as a flat list of vertices, six to a quad, and splits them into draws
 * wherever the clip changes. The public shapes all work out corners and atlas coordinates and end
 * in quad(), which adds the edge softness and the tint. Quads stay in the order they were added,
 * so later ones can lie over earlier ones.
 */
#include "engine/render/ui_batch.hpp"

#include <algorithm>
#include <cmath>

namespace ph::render {

void UiBatch::clear() {
  vertices_.clear();
  draws_.clear();
  clip_.reset();
}

// Applies to quads added from now on; no draw is opened until one arrives, so unused clips leave
// no empty draws.
void UiBatch::set_clip(std::optional<ScreenRect> clip) {
  clip_ = clip;
}

void UiBatch::quad(const Vec2 (&c)[4], float u0, float v0, float u1, float v1, Color tint,
                   float px_per_texel) {
  // Must come before a draw is opened, or an invisible quad could leave one with no vertices.
  if (tint.a <= 0) return;
  // The field changes by 1 / (2 spread) a texel; smooth over 0.7 pixel.
  float soft = 0.7f / (2.0f * Atlas::kSpread * std::max(px_per_texel, 0.05f));
  // Only the latest draw is compared, since joining an older one would change the drawing order.
  // The has_value() test comes first so that both clips exist when their fields are read.
  auto clipped_same = [&](const UiDraw& d) {
    if (d.clip.has_value() != clip_.has_value()) return false;
    return !clip_ || (d.clip->x == clip_->x && d.clip->y == clip_->y && d.clip->w == clip_->w &&
                      d.clip->h == clip_->h);
  };
  if (draws_.empty() || !clipped_same(draws_.back()))
    draws_.push_back({static_cast<std::uint32_t>(vertices_.size()), 0, clip_});
  std::uint8_t rgba[4] = {
      static_cast<std::uint8_t>(tint.byte(0)), static_cast<std::uint8_t>(tint.byte(1)),
      static_cast<std::uint8_t>(tint.byte(2)), static_cast<std::uint8_t>(tint.byte(3))};
  auto vertex = [&](int i, float uu, float vv) {
    vertices_.push_back({c[i].x, c[i].y, uu, vv, soft, {rgba[0], rgba[1], rgba[2], rgba[3]}});
  };
  vertex(0, u0, v0);
  vertex(1, u1, v0);
  vertex(2, u1, v1);
  vertex(0, u0, v0);
  vertex(2, u1, v1);
  vertex(3, u0, v1);
  draws_.back().count += 6;
}

void UiBatch::rect(const ScreenRect& r, const AtlasRect& cell, Color tint) {
  const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
  // The smaller of the two scales sets the softness: a 72-texel cell drawn 36 by 72 pixels passes
  // 0.5, twice as soft as at full size.
  quad(corners, u(static_cast<float>(cell.x)), v(static_cast<float>(cell.y)),
       u(static_cast<float>(cell.x + cell.w)), v(static_cast<float>(cell.y + cell.h)), tint,
       std::min(r.w / static_cast<float>(cell.w), r.h / static_cast<float>(cell.h)));
}

void UiBatch::fill(const ScreenRect& r, Color tint) {
  const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
  fill(corners, tint);
}

void UiBatch::fill(const Vec2 (&corners)[4], Color tint) {
  const AtlasRect& s = atlas_->solid();
  // The solid block's middle only, so filtering never reaches its edge.
  float cu = u(static_cast<float>(s.x) + s.w / 2.0f), cv = v(static_cast<float>(s.y) + s.h / 2.0f);
  quad(corners, cu, cv, cu, cv, tint, 1);
}

void UiBatch::turned(Vec2 centre, Vec2 size, float degrees, const AtlasRect& cell, Color tint) {
  float a = degrees * kDegToRad;
  float c = std::cos(a), s = std::sin(a);
  // Turns an offset from the centre: at 90 degrees (x, y) becomes (-y, x).
  auto at = [&](float x, float y) {
    return Vec2{centre.x + x * c - y * s, centre.y + x * s + y * c};
  };
  float hx = size.x / 2, hy = size.y / 2;
  const Vec2 corners[4] = {at(-hx, -hy), at(hx, -hy), at(hx, hy), at(-hx, hy)};
  quad(corners, u(static_cast<float>(cell.x)), v(static_cast<float>(cell.y)),
       u(static_cast<float>(cell.x + cell.w)), v(static_cast<float>(cell.y + cell.h)), tint,
       std::min(size.x / static_cast<float>(cell.w), size.y / static_cast<float>(cell.h)));
}

void UiBatch::sliced(const ScreenRect& r, const AtlasRect& cell, float share, float border_px,
                     Color tint) {
  // Borders may not overlap: a 100 by 20 rectangle asking for 16 gets 10, which leaves its middle
  // row without height.
  float b = std::min({border_px, r.w / 2, r.h / 2});
  // Taken from the cell's width for both axes, which suits square cells. A share of 0.35 of 72
  // texels is 25.2.
  float tb = share * static_cast<float>(cell.w);
  const float xs[4] = {r.x, r.x + b, r.x + r.w - b, r.x + r.w};
  const float ys[4] = {r.y, r.y + b, r.y + r.h - b, r.y + r.h};
  const float us[4] = {u(static_cast<float>(cell.x)), u(static_cast<float>(cell.x) + tb),
                       u(static_cast<float>(cell.x + cell.w) - tb),
                       u(static_cast<float>(cell.x + cell.w))};
  const float vs[4] = {v(static_cast<float>(cell.y)), v(static_cast<float>(cell.y) + tb),
                       v(static_cast<float>(cell.y + cell.h) - tb),
                       v(static_cast<float>(cell.y + cell.h))};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      const Vec2 corners[4] = {
          {xs[i], ys[j]}, {xs[i + 1], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i], ys[j + 1]}};
      // All nine pieces pass the corners' scale, even the stretched ones, so the softness matches
      // across the seams. A zero share would divide by zero, hence the 1.
      quad(corners, us[i], vs[j], us[i + 1], vs[j + 1], tint, tb > 0 ? b / tb : 1);
    }
}

}  // namespace ph::render

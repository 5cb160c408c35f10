/*
 * Finds out whether a HUD batch changed, where it changed, and which parts of the window it
 * covers. The functions keep no state: the caller holds on to the earlier hash, vertices and draws
 * and passes the last two back in. The hash gives a quick yes or no, the comparison narrows a
 * change to a box, and the tile search yields triangles for laying the picture over a frame.
 */
#include "engine/render/hud_cover.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/render/byte_hash.hpp"

namespace ph::render {
namespace {

// Member by member: floats have more than one representation of a value.
bool same(const UiVertex& a, const UiVertex& b) {
  return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.soft == b.soft &&
         std::equal(std::begin(a.color), std::end(a.color), std::begin(b.color));
}

}  // namespace

// Works on raw bytes, so 0.0 and -0.0 hash differently although same() takes them as equal. A new
// hash can therefore go with an empty box from changed().
std::uint64_t HudCover::hash(const UiBatch& batch) {
  ByteHash h;
  const auto& v = batch.vertices();
  if (!v.empty()) h.add(v.data(), v.size() * sizeof(UiVertex));
  for (const UiDraw& d : batch.draws()) {
    h.add(&d.first, sizeof d.first).add(&d.count, sizeof d.count);
    // The first number tells a draw without a clip from one clipped to an all-zero rectangle.
    // Copying into plain floats also keeps the unspecified bytes of an empty optional out of the
    // hash.
    float clip[5] = {d.clip ? 1.0f : 0.0f, 0, 0, 0, 0};
    if (d.clip) {
      clip[1] = d.clip->x;
      clip[2] = d.clip->y;
      clip[3] = d.clip->w;
      clip[4] = d.clip->h;
    }
    h.add(clip, sizeof clip);
  }
  return h.value;
}

std::optional<ScreenRect> HudCover::changed(const std::vector<UiVertex>& before,
                                            const std::vector<UiDraw>& before_draws,
                                            const UiBatch& now) {
  const auto& v = now.vertices();
  const auto& draws = now.draws();
  if (v.size() != before.size() || draws.size() != before_draws.size()) return std::nullopt;
  // The draws must match one by one, because the triangles below are paired purely by their index.
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const UiDraw &a = draws[i], &b = before_draws[i];
    bool same_clip = a.clip.has_value() == b.clip.has_value() &&
                     (!a.clip || (a.clip->x == b.clip->x && a.clip->y == b.clip->y &&
                                  a.clip->w == b.clip->w && a.clip->h == b.clip->h));
    if (a.first != b.first || a.count != b.count || !same_clip) return std::nullopt;
  }
  // The box starts inside out, so the first point sets all its sides; if it is still inside out
  // afterwards, no triangle differed.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (std::size_t t = 0; t + 2 < v.size(); t += 3) {
    if (same(v[t], before[t]) && same(v[t + 1], before[t + 1]) && same(v[t + 2], before[t + 2]))
      continue;
    // Old and new corners both count: a quad that moved from x 10..20 to 50..60 gives 10..60, so
    // the place it left is redrawn as well.
    for (std::size_t k = t; k < t + 3; ++k)
      for (const UiVertex* p : {&v[k], &before[k]}) {
        x0 = std::min(x0, p->x);
        y0 = std::min(y0, p->y);
        x1 = std::max(x1, p->x);
        y1 = std::max(y1, p->y);
      }
  }
  if (x1 < x0) return ScreenRect{};
  // A pixel's margin for the smoothed edges.
  x0 = std::floor(x0) - 2;
  y0 = std::floor(y0) - 2;
  // For x from 10.3 to 20.6 the box starts at 8 and is 23 - 8 = 15 wide. It is not cut to the
  // window and may start below 0.
  return ScreenRect{x0, y0, std::ceil(x1) + 2 - x0, std::ceil(y1) + 2 - y0};
}

// Marks the tiles under each triangle's bounding box, then joins neighbouring marked tiles of a
// row into one rectangle. Marking first means that overlapping quads do not yield overlapping
// rectangles.
void HudCover::squares(const UiBatch& batch, int width, int height, std::vector<float>& out) {
  out.clear();
  if (width <= 0 || height <= 0) return;
  // Rounded up, so a width of 100 gives 13 columns, the last only 4 pixels wide.
  const int cols = (width + kTile - 1) / kTile, rows = (height + kTile - 1) / kTile;
  std::vector<std::uint8_t> used(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows),
                                 0);
  const auto& v = batch.vertices();
  for (const UiDraw& d : batch.draws()) {
    for (std::uint32_t t = d.first; t + 2 < d.first + d.count && t + 2 < v.size(); t += 3) {
      // Quads drawn wholly see-through leave nothing to lay over.
      if (v[t].color[3] == 0 && v[t + 1].color[3] == 0 && v[t + 2].color[3] == 0) continue;
      float x0 = std::min({v[t].x, v[t + 1].x, v[t + 2].x});
      float x1 = std::max({v[t].x, v[t + 1].x, v[t + 2].x});
      float y0 = std::min({v[t].y, v[t + 1].y, v[t + 2].y});
      float y1 = std::max({v[t].y, v[t + 1].y, v[t + 2].y});
      if (d.clip) {
        x0 = std::max(x0, d.clip->x);
        y0 = std::max(y0, d.clip->y);
        x1 = std::min(x1, d.clip->x + d.clip->w);
        y1 = std::min(y1, d.clip->y + d.clip->h);
      }
      if (x1 <= x0 || y1 <= y0) continue;

      int c0 = std::clamp(static_cast<int>(std::floor(x0)) / kTile, 0, cols - 1);
      // The right edge is exclusive: x1 = 16 ends in tile 15 / 8 = 1, while 16.2 reaches into tile
      // 2.
      int c1 = std::clamp(static_cast<int>(std::ceil(x1) - 1) / kTile, 0, cols - 1);
      int r0 = std::clamp(static_cast<int>(std::floor(y0)) / kTile, 0, rows - 1);
      int r1 = std::clamp(static_cast<int>(std::ceil(y1) - 1) / kTile, 0, rows - 1);
      // The clamps above move a box lying outside the window onto its edge tiles, so it has to be
      // dropped before anything is marked.
      if (x1 < 0 || y1 < 0 || x0 >= static_cast<float>(width) || y0 >= static_cast<float>(height))
        continue;
      for (int r = r0; r <= r1; ++r)
        std::fill_n(&used[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
                          static_cast<std::size_t>(c0)],
                    c1 - c0 + 1, std::uint8_t{1});
    }
  }
  auto fw = static_cast<float>(width), fh = static_cast<float>(height);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols;) {
      if (!used[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
                static_cast<std::size_t>(c)]) {
        ++c;
        continue;
      }
      int end = c;
      while (end < cols && used[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
                                static_cast<std::size_t>(end)])
        ++end;
      float ax = static_cast<float>(c * kTile) / fw;
      // `end` is one past the run: tiles 2 to 4 in a window 100 wide span 0.16 to 0.4. The minimum
      // cuts a partial last tile at the window's edge.
      float bx = std::min(static_cast<float>(end * kTile), fw) / fw;
      float ay = static_cast<float>(r * kTile) / fh;
      float by = std::min(static_cast<float>((r + 1) * kTile), fh) / fh;
      out.insert(out.end(), {ax, ay, bx, ay, bx, by, ax, ay, bx, by, ax, by});
      c = end;
    }
}

}  // namespace ph::render

/*
 * Turns pairs of distance functions into named cells of the UI atlas. Constructing a SpriteSheet
 * runs the engine's table and then the caller's through one step that claims a cell and samples
 * both functions at each texel; later lookups only search the stored names. Names and sprites
 * share indices across two vectors, so both must grow together.
 */
#include "engine/render/sprites.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/sprite_geometry.hpp"

namespace ph::render {
namespace {

using namespace sdf;

// What the engine draws by itself: the plate behind the aimed-at label, the
// mini-map's marks, the adverts' close button and the ring round the button
// a keyboard or controller has in focus.
const std::array kEngineDesigns = {
    SpriteDesign{"notice",
                 [](V p) {
                   return box(p, {0, 0}, {1, 1}, 0.4f);
                 },
                 [](V) { return kNone; }, true, 0.35f},
    SpriteDesign{"dot",
                 [](V p) {
                   return circle(p, {0, 0}, 0.9f);
                 },
                 [](V p) {
                   // Negated, the circle counts everything beyond 0.72 as inside, so the detail is
                   // the rim from there to the shape's edge at 0.9.
                   return -(circle(p, {0, 0}, 0.72f));
                 }},
    SpriteDesign{"arrow", [](V p) { return arrow_core(p) - 0.08f; },
                 [](V p) { return cut(arrow_core(p) - 0.08f, arrow_core(p)); }},
    SpriteDesign{"close", badge,
                 [](V p) {
                   return U(seg(p, {-0.34f, -0.34f}, {0.34f, 0.34f}, 0.1f),
                            seg(p, {-0.34f, 0.34f}, {0.34f, -0.34f}, 0.1f));
                 }},
    SpriteDesign{"focus",
                 [](V p) {
                   // The absolute value leaves a band 0.15 to each side of the 0.85 outline, so
                   // its outer edge just reaches 1.
                   return std::fabs(box(p, {0, 0}, {0.85f, 0.85f}, 0.5f)) - 0.15f;
                 },
                 [](V) { return kNone; }, true, 0.35f},
    SpriteDesign{"focus round",
                 [](V p) {
                   return ring(p, {0, 0}, 0.95f, 0.05f);
                 },
                 [](V) { return kNone; }},
};

void draw(Atlas& atlas, const AtlasRect& cell, const SpriteDesign& d) {
  const float half = (SpriteSheet::kCell - 2.0f * Atlas::kSpread) / 2;  // texels per unit
  for (int y = 0; y < cell.h; ++y) {
    for (int x = 0; x < cell.w; ++x) {
      // Samples texel centres, with y turned over because rows count downwards. Texels in the
      // spread land outside -1..1, so the field carries on past the sprite.
      V p{(static_cast<float>(x) + 0.5f - cell.w / 2.0f) / half,
          (cell.h / 2.0f - static_cast<float>(y) - 0.5f) / half};
      std::uint8_t* t = atlas.texel(cell.x + x, cell.y + y);
      t[0] = encode_distance(d.shape(p) * half);
      t[1] = encode_distance(d.detail(p) * half);
    }
  }
}

}  // namespace

std::span<const SpriteDesign> engine_sprite_designs() {
  return kEngineDesigns;
}

SpriteSheet::SpriteSheet(Atlas& atlas, std::span<const SpriteDesign> designs) {
  auto add = [&](const SpriteDesign& d) {
    if (std::find(names_.begin(), names_.end(), d.name) != names_.end()) return;
    Sprite s;
    // Without room the name is still recorded, but its cell stays empty and find() passes over it.
    if (auto cell = atlas.allocate(kCell, kCell)) {
      s.cell = *cell;
      draw(atlas, *cell, d);
    }
    s.sliced = d.sliced;
    s.border = d.border;
    // Only a view is kept, so the characters behind a name must outlive the sheet.
    names_.push_back(d.name);
    sprites_.push_back(s);
  };
  for (const SpriteDesign& d : kEngineDesigns) add(d);
  for (const SpriteDesign& d : designs) add(d);
}

const Sprite* SpriteSheet::find(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name && sprites_[i].cell.w > 0) return &sprites_[i];
  return nullptr;
}

}  // namespace ph::render

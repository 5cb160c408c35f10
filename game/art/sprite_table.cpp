/*
 * Draws the icons as arithmetic instead of image files: a design names a sprite and gives two
 * functions that take a point and return a signed distance, negative inside the shape. The first
 * function is the body and the second the detail that goes with it. Shapes are laid out in a
 * square from -1 to 1 on both axes, x to the right and y upwards. Two helpers hold shapes that
 * more than one function needs, and sprite_table() hands out the finished list. The functions keep
 * no state, so the result depends on the point alone.
 */
#include "game/art/sprite_table.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "engine/render/sprite_geometry.hpp"

namespace game {
namespace {

using namespace ph::render::sdf;

// Both layers of the crosshair start from this shape, so a change here moves them together. The
// arms begin 0.4 from the centre with round ends of radius 0.08, which leaves a gap from 0.16 to
// 0.32 around the dot. Subtracting 0.09 in the table grows the shape on all sides: the dot then
// reaches 0.25 and the arms start at 0.23, so the outline closes into one piece.
float crosshair_core(V p) {
  float d = circle(p, {0, 0}, 0.16f);
  d = U(d, seg(p, {0, 0.4f}, {0, 0.86f}, 0.08f));
  d = U(d, seg(p, {0, -0.4f}, {0, -0.86f}, 0.08f));
  d = U(d, seg(p, {0.4f, 0}, {0.86f, 0}, 0.08f));
  return U(d, seg(p, {-0.4f, 0}, {-0.86f, 0}, 0.08f));
}

float hand_symbol(V p, float cuff) {
  // The palm spans y from -0.5 to 0.06. The fingers start at -0.05, inside it, so no seam shows at
  // the knuckles.
  float d = box(p, {0, -0.22f}, {0.3f, 0.28f}, 0.12f);
  d = U(d, seg(p, {-0.22f, -0.05f}, {-0.23f, 0.42f}, 0.075f));
  // The middle fingers sit at -0.075 and 0.075 with radius 0.075, so they just touch at x = 0;
  // moving one alone opens a slit or makes them overlap.
  d = U(d, seg(p, {-0.075f, -0.05f}, {-0.075f, 0.55f}, 0.075f));
  d = U(d, seg(p, {0.075f, -0.05f}, {0.075f, 0.55f}, 0.075f));
  d = U(d, seg(p, {0.22f, -0.05f}, {0.23f, 0.42f}, 0.075f));
  d = U(d, seg(p, {-0.26f, -0.22f}, {-0.52f, 0.05f}, 0.08f));
  // `cuff` is half the cuff's height around y = -0.58, and 0 leaves it out. With 0.14 it spans
  // -0.72 to -0.44 and overlaps the palm's lower edge at -0.5.
  return cuff > 0 ? U(d, box(p, {0, -0.58f}, {0.3f, cuff}, 0.03f)) : d;
}

// The array's length is deduced from the entries, so adding a sprite needs no count to be changed,
// but the entries must all have the same type. Most entries stop after the two functions and leave
// the remaining fields at their defaults. Entries that share `badge` as their body differ only in
// the symbol.
const std::array kDesigns = {

    ph::render::SpriteDesign{"crosshair", [](V p) { return crosshair_core(p) - 0.09f; },
                             [](V p) { return cut(crosshair_core(p) - 0.09f, crosshair_core(p)); }},
    ph::render::SpriteDesign{"hand", badge, [](V p) { return hand_symbol(p, 0); }},
    ph::render::SpriteDesign{
        "door", badge,
        [](V p) {
          // The knob is a hole in the panel, not a shape on top. Its right edge, 0.15 + 0.065 =
          // 0.215, stays inside the panel's 0.3.
          return cut(box(p, {0, -0.04f}, {0.3f, 0.56f}, 0.05f), circle(p, {0.15f, -0.06f}, 0.065f));
        }},
    ph::render::SpriteDesign{
        "coin",
        [](V p) {
          return circle(p, {0, 0}, 0.9f);
        },
        [](V p) {
          return U(ring(p, {0, 0}, 0.66f, 0.05f), box(p, {0, 0}, {0.08f, 0.34f}, 0.04f));
        }},
    ph::render::SpriteDesign{"star",
                             [](V p) {
                               // Adding to the point moves the shape the other way: the star's own
                               // centre is sampled where p.y is -0.08, so the star sits 0.08
                               // lower.
                               return star(p + V{0, 0.08f}, 1.0f, 0.42f);
                             },
                             [](V) { return kNone; }},
    ph::render::SpriteDesign{"slot",
                             [](V p) {
                               return box(p, {0, 0}, {1, 1}, 0.3f);
                             },
                             [](V p) {
                               // Half sides of 0.86 inside a body of 1 leave a border 0.14 wide.
                               return box(p, {0, 0}, {0.86f, 0.86f}, 0.22f);
                             },
                             true, 0.3f},
    ph::render::SpriteDesign{"drop", badge,
                             [](V p) {
                               float d = seg(p, {0, 0.5f}, {0, 0}, 0.09f);
                               // The arrow head's base is at 0.02, a little above the end of the
                               // shaft at 0, so the two overlap. Its tip at -0.38 stays clear of
                               // the ground line, whose top is at -0.49.
                               d = U(d, poly(p, {{-0.3f, 0.02f}, {0.3f, 0.02f}, {0, -0.38f}}));
                               return U(d, seg(p, {-0.4f, -0.55f}, {0.4f, -0.55f}, 0.06f));
                             }},
    ph::render::SpriteDesign{"hint", badge,
                             [](V p) {
                               float d = circle(p, {0, 0.14f}, 0.32f);
                               // The bulb's lowest point is 0.14 - 0.32 = -0.18 and this base's
                               // top is -0.17, so they barely meet; a smaller bulb would float
                               // above it.
                               d = U(d, box(p, {0, -0.3f}, {0.15f, 0.13f}, 0.03f));
                               return U(d, seg(p, {-0.12f, -0.52f}, {0.12f, -0.52f}, 0.045f));
                             }},
    ph::render::SpriteDesign{
        "store", badge,
        [](V p) {
          float d = poly(p, {{-0.42f, 0.3f}, {0.5f, 0.3f}, {0.36f, -0.12f}, {-0.32f, -0.12f}});
          // The handle ends 0.02 from the basket's corner, and its radius of 0.05 covers the
          // difference.
          d = U(d, seg(p, {-0.62f, 0.46f}, {-0.44f, 0.3f}, 0.05f));
          d = U(d, circle(p, {-0.22f, -0.34f}, 0.09f));
          return U(d, circle(p, {0.27f, -0.34f}, 0.09f));
        }},
    ph::render::SpriteDesign{"pause", badge,
                             [](V p) {
                               return U(box(p, {-0.19f, 0}, {0.1f, 0.4f}, 0.03f),
                                        box(p, {0.19f, 0}, {0.1f, 0.4f}, 0.03f));
                             }},
    ph::render::SpriteDesign{"map", badge,
                             [](V p) {
                               // The corners go clockwise from the top left. Top and bottom zigzag
                               // in step, so the sheet is 0.88 tall at all four folds and edges,
                               // for example 0.38 down to -0.5 at x = 0.19.
                               float d = poly(p, {{-0.56f, 0.38f},
                                                  {-0.19f, 0.5f},
                                                  {0.19f, 0.38f},
                                                  {0.56f, 0.5f},
                                                  {0.56f, -0.38f},
                                                  {0.19f, -0.5f},
                                                  {-0.19f, -0.38f},
                                                  {-0.56f, -0.5f}});
                               // The two creases run exactly between the outline's corners at x =
                               // -0.19 and x = 0.19, so they have to move when those corners do.
                               d = cut(d, seg(p, {-0.19f, 0.5f}, {-0.19f, -0.38f}, 0.025f));
                               return cut(d, seg(p, {0.19f, 0.38f}, {0.19f, -0.5f}, 0.025f));
                             }},
    ph::render::SpriteDesign{"minimap",
                             [](V p) {
                               return box(p, {0, 0}, {1, 1}, 0.2f);
                             },
                             [](V p) {
                               // The frame is 1 - 0.9 = 0.1 wide. hud_settings() uses the same 0.1
                               // to work out map_frame, so the two must be changed together.
                               return box(p, {0, 0}, {0.9f, 0.9f}, 0.12f);
                             },
                             true, 0.25f},
    ph::render::SpriteDesign{"stick",
                             [](V p) {
                               return U(ring(p, {0, 0}, 0.86f, 0.08f), circle(p, {0, 0}, 0.34f));
                             },
                             [](V) { return kNone; }},
    ph::render::SpriteDesign{"jump", badge,
                             [](V p) {
                               float d = U(seg(p, {-0.34f, 0}, {0, 0.34f}, 0.09f),
                                           seg(p, {0, 0.34f}, {0.34f, 0}, 0.09f));
                               // The same chevron again, 0.34 lower.
                               d = U(d, seg(p, {-0.34f, -0.34f}, {0, 0}, 0.09f));
                               return U(d, seg(p, {0, 0}, {0.34f, -0.34f}, 0.09f));
                             }},
    // Two footprints, one ahead of the other: treading softly.
    ph::render::SpriteDesign{"sneak", badge,
                             [](V p) {
                               float d = box(p, {-0.22f, -0.3f}, {0.13f, 0.24f}, 0.12f);
                               d = U(d, circle(p, {-0.22f, 0.07f}, 0.11f));
                               // The right foot repeats the left one 0.28 higher, sole and toes
                               // alike, which keeps the 0.02 gap between them equal on both.
                               d = U(d, box(p, {0.22f, -0.02f}, {0.13f, 0.24f}, 0.12f));
                               return U(d, circle(p, {0.22f, 0.35f}, 0.11f));
                             }},
    ph::render::SpriteDesign{"bar",
                             [](V p) {
                               // A corner radius as large as the half side leaves no straight
                               // edge, so in its own square this shape is a full circle.
                               return box(p, {0, 0}, {1, 1}, 1);
                             },
                             [](V) { return kNone; }, true, 0.5f},
    ph::render::SpriteDesign{"energy",
                             [](V p) {
                               return box(p, {0, 0}, {1, 1}, 0.3f);
                             },
                             [](V) { return kNone; }, true, 0.3f},
    ph::render::SpriteDesign{"bottle",
                             [](V p) {
                               return U(box(p, {0, -0.2f}, {0.4f, 0.62f}, 0.2f),
                                        box(p, {0, 0.6f}, {0.15f, 0.28f}, 0.05f));
                             },
                             [](V p) {
                               // The label is 0.01 wider than the bottle on each side, so no
                               // sliver of the body is left beside it.
                               return box(p, {0, -0.2f}, {0.41f, 0.14f});
                             }},
    ph::render::SpriteDesign{
        "lock",
        [](V p) {
          // Taking the larger of two distances keeps only what is inside both, here the part of
          // the ring above y = 0.1. At y = 0 the second term is 0.1, positive, so the point is
          // outside whatever the ring says. The lock's body reaches up to 0.12, which hides the
          // cut ends.
          float shackle = std::max(ring(p, {0, 0.22f}, 0.36f, 0.09f), 0.1f - p.y);
          return U(box(p, {0, -0.3f}, {0.55f, 0.42f}, 0.1f), shackle);
        },
        [](V p) {
          return U(circle(p, {0, -0.2f}, 0.12f),
                   poly(p, {{0, -0.25f}, {0.09f, -0.52f}, {-0.09f, -0.52f}}));
        }},
    ph::render::SpriteDesign{"item_shampoo",
                             [](V p) {
                               float d = box(p, {0, -0.25f}, {0.38f, 0.58f}, 0.16f);
                               d = U(d, box(p, {0, 0.42f}, {0.2f, 0.14f}, 0.04f));
                               return U(d, box(p, {0.06f, 0.64f}, {0.12f, 0.1f}, 0.02f));
                             },
                             [](V p) {
                               return box(p, {0, -0.28f}, {0.25f, 0.2f}, 0.05f);
                             }},
    ph::render::SpriteDesign{
        "item_pin",
        [](V p) {
          return U(circle(p, {0.2f, 0.3f}, 0.36f), seg(p, {0.2f, 0.3f}, {-0.58f, -0.62f}, 0.05f));
        },
        [](V p) {
          // The needle is cut at 0.38, not at the head's own radius of 0.36, so this layer stops
          // 0.02 short of the head.
          return cut(seg(p, {0.2f, 0.3f}, {-0.58f, -0.62f}, 0.05f), circle(p, {0.2f, 0.3f}, 0.38f));
        }},
    ph::render::SpriteDesign{"item_palas",
                             [](V p) {
                               float d = U(seg(p, {-0.1f, 0}, {-0.42f, -0.78f}, 0.1f),
                                           seg(p, {0.1f, 0}, {0.42f, -0.78f}, 0.1f));
                               // The jaws start on opposite sides and swap over: x reaches 0 after
                               // 0.1 / 0.17 of the way, at a height of about 0.42.
                               d = U(d, seg(p, {-0.1f, 0}, {0.07f, 0.72f}, 0.09f));
                               d = U(d, seg(p, {0.1f, 0}, {-0.07f, 0.72f}, 0.09f));
                               return U(d, circle(p, {0, 0.05f}, 0.16f));
                             },
                             [](V p) {
                               return circle(p, {0, 0.05f}, 0.06f);
                             }},
    ph::render::SpriteDesign{"item_opener",
                             [](V p) {
                               // The shank ends about 0.34 from the ring's centre, and its round
                               // end reaches in to about 0.22, enough to run into the ring at
                               // radius 0.28.
                               return U(seg(p, {-0.62f, -0.62f}, {0.12f, 0.12f}, 0.12f),
                                        ring(p, {0.36f, 0.36f}, 0.28f, 0.09f));
                             },
                             [](V p) {
                               return box(p, {-0.4f, -0.4f}, {0.06f, 0.06f});
                             }},
    ph::render::SpriteDesign{
        "item_scissor",
        [](V p) {
          float d = U(ring(p, {-0.3f, -0.52f}, 0.2f, 0.07f), ring(p, {0.3f, -0.52f}, 0.2f, 0.07f));
          d = U(d, seg(p, {-0.18f, -0.35f}, {0.34f, 0.78f}, 0.08f));
          return U(d, seg(p, {0.18f, -0.35f}, {-0.34f, 0.78f}, 0.08f));
        },
        [](V p) {
          // The rivet sits where the blades cross: one goes from x = -0.18 to 0.34, so it passes x
          // = 0 after 0.18 / 0.52 of its length, at y of about 0.04. Changing the blades' ends
          // moves that point.
          return circle(p, {0, 0.04f}, 0.06f);
        }},
    ph::render::SpriteDesign{"item_trap",
                             [](V p) {
                               float d = box(p, {0, -0.32f}, {0.82f, 0.22f}, 0.06f);
                               d = U(d, seg(p, {-0.5f, -0.1f}, {-0.5f, 0.38f}, 0.06f));
                               d = U(d, seg(p, {-0.5f, 0.38f}, {0.5f, 0.38f}, 0.06f));
                               return U(d, seg(p, {0.5f, 0.38f}, {0.5f, -0.1f}, 0.06f));
                             },
                             [](V p) {
                               return poly(p, {{0, -0.2f}, {0.35f, -0.2f}, {0.35f, -0.42f}});
                             }},
    ph::render::SpriteDesign{"item_hammer",
                             [](V p) {
                               return U(box(p, {0, 0.48f}, {0.62f, 0.18f}, 0.05f),
                                        box(p, {0, -0.2f}, {0.1f, 0.62f}, 0.05f));
                             },
                             [](V p) {
                               // The grip is 0.01 wider than the handle on each side and ends 0.01
                               // below it, so it covers the handle's end completely.
                               return box(p, {0, -0.55f}, {0.11f, 0.28f}, 0.05f);
                             }},
    ph::render::SpriteDesign{"item_glove",
                             [](V p) {
                               // Scaling the point by 0.75 enlarges the hand by 1 / 0.75, about a
                               // third. A fingertip at 0.625 in the hand's own units lands at
                               // (0.625 - 0.05) / 0.75, about 0.77.
                               return hand_symbol(p * 0.75f + V{0, 0.05f}, 0.14f);
                             },
                             [](V p) {
                               // This must use the same scale and shift as the body, or the band
                               // slides off the cuff. It is 0.01 larger than the cuff's half sides
                               // of 0.3 and 0.14.
                               return box(p * 0.75f + V{0, 0.05f}, {0, -0.58f}, {0.31f, 0.15f});
                             }},
    ph::render::SpriteDesign{
        "item_saw",
        [](V p) {
          float d = poly(p, {{-0.85f, 0.0f}, {0.5f, 0.32f}, {0.5f, -0.24f}, {-0.85f, -0.24f}});
          return U(d, box(p, {0.68f, 0.06f}, {0.22f, 0.32f}, 0.1f));
        },
        [](V p) {
          float teeth = kNone;
          for (int i = 0; i < 6; ++i) {
            // Teeth are as wide as their spacing, 0.22, so they form an unbroken row from -0.8 to
            // 0.52. They point up from the blade's lower edge, so they are marks on the blade and
            // do not change its outline.
            float x = -0.8f + 0.22f * static_cast<float>(i);
            teeth = U(teeth, poly(p, {{x, -0.24f}, {x + 0.22f, -0.24f}, {x + 0.11f, -0.1f}}));
          }
          return U(teeth, box(p, {0.68f, 0.08f}, {0.08f, 0.16f}, 0.05f));
        }},
    ph::render::SpriteDesign{
        "item_board",
        [](V p) {
          float d = box(p, {0, 0.08f}, {0.88f, 0.15f}, 0.15f);
          return U(d, U(circle(p, {-0.5f, -0.28f}, 0.14f), circle(p, {0.5f, -0.28f}, 0.14f)));
        },
        [](V p) {
          // The hubs share their centres with the wheels in the body, so both pairs must move
          // together.
          return U(circle(p, {-0.5f, -0.28f}, 0.06f), circle(p, {0.5f, -0.28f}, 0.06f));
        }},
    ph::render::SpriteDesign{"item_bomb",
                             [](V p) {
                               float d = circle(p, {-0.1f, -0.18f}, 0.58f);
                               d = U(d, box(p, {0.26f, 0.36f}, {0.14f, 0.12f}, 0.03f));
                               return U(d, seg(p, {0.3f, 0.45f}, {0.58f, 0.74f}, 0.05f));
                             },
                             [](V p) {
                               return circle(p, {-0.3f, 0.02f}, 0.12f);
                             }},
    ph::render::SpriteDesign{
        "item_screwdriver",
        [](V p) {
          return U(box(p, {0, -0.42f}, {0.2f, 0.42f}, 0.12f),
                   seg(p, {0, -0.1f}, {0, 0.84f}, 0.06f));
        },
        [](V p) {
          return U(box(p, {-0.08f, -0.42f}, {0.03f, 0.3f}), box(p, {0.08f, -0.42f}, {0.03f, 0.3f}));
        }},
    ph::render::SpriteDesign{
        "item_jug",
        [](V p) {
          float d = box(p, {-0.1f, -0.15f}, {0.45f, 0.6f}, 0.14f);
          // The ring's centre is just right of the body's edge at 0.35, so about half of the ring
          // is lost in the body and the rest shows as the handle.
          d = U(d, ring(p, {0.36f, -0.05f}, 0.26f, 0.08f));
          return U(d, poly(p, {{-0.7f, 0.48f}, {-0.4f, 0.45f}, {-0.4f, 0.2f}}));
        },
        [](V p) {
          // The contents leave a wall of 0.07 at both sides and at the bottom: 0.45 - 0.38 across,
          // and -0.68 against -0.75 below.
          return box(p, {-0.1f, -0.35f}, {0.38f, 0.33f}, 0.1f);
        }},
    ph::render::SpriteDesign{"item_glue",
                             [](V p) {
                               float d = box(p, {0, -0.18f}, {0.35f, 0.58f}, 0.1f);
                               d = U(d, box(p, {0, 0.54f}, {0.18f, 0.16f}, 0.03f));
                               return U(d, poly(p, {{-0.08f, 0.7f}, {0.08f, 0.7f}, {0, 0.92f}}));
                             },
                             [](V p) {
                               return box(p, {0, -0.22f}, {0.25f, 0.22f});
                             }},
    ph::render::SpriteDesign{"item_beehive",
                             [](V p) {
                               float d = kNone;
                               // One half width for each tier, from the bottom up; the loop's 5
                               // has to match their number. Tiers are 0.32 tall but only 0.29
                               // apart, so neighbours overlap by 0.03 and leave no gap.
                               const float widths[] = {0.45f, 0.62f, 0.7f, 0.58f, 0.36f};
                               for (int i = 0; i < 5; ++i)
                                 d = U(d, box(p, {0, -0.62f + 0.29f * static_cast<float>(i)},
                                              {widths[i], 0.16f}, 0.16f));
                               return d;
                             },
                             [](V p) {
                               return circle(p, {0, -0.36f}, 0.12f);
                             }},
    // The find-objects mode's checklist: one icon for each thing hidden in
    // the house.
    ph::render::SpriteDesign{
        "item_spider",
        [](V p) {
          float d = U(circle(p, {0, -0.12f}, 0.3f), circle(p, {0, 0.3f}, 0.18f));
          for (int i = 0; i < 4; ++i) {
            const float y = 0.14f - 0.2f * static_cast<float>(i);
            const float knee = 0.5f + 0.06f * static_cast<float>(i % 2);
            // The first two legs reach up and the last two down. For i = 0, y is 0.14 and the foot
            // 0.42; for i = 3, y is -0.46 and the foot -0.94, just inside the square.
            const float foot = y + (i < 2 ? 0.34f : -0.42f) - 0.06f;
            const float side = p.x < 0 ? -1.0f : 1.0f;
            // Folding the left half onto the right makes one set of legs serve both sides: a point
            // at x = -0.5 is measured as if it were at 0.5.
            const V q{p.x * side, p.y};
            d = U(d, seg(q, {0.12f, y - 0.1f}, {knee, y + 0.12f}, 0.05f));
            d = U(d, seg(q, {knee, y + 0.12f}, {0.84f, foot}, 0.045f));
          }
          return d;
        },
        [](V p) {
          return U(circle(p, {-0.07f, 0.36f}, 0.05f), circle(p, {0.07f, 0.36f}, 0.05f));
        }},
    ph::render::SpriteDesign{
        "item_cake",
        [](V p) {
          float d = box(p, {0, -0.4f}, {0.72f, 0.3f}, 0.06f);
          d = U(d, box(p, {0, 0.06f}, {0.5f, 0.2f}, 0.05f));
          d = U(d, seg(p, {0, 0.26f}, {0, 0.58f}, 0.05f));
          return U(d, circle(p, {0, 0.74f}, 0.1f));
        },
        [](V p) {
          // Icing running down the lower tier.
          float d = box(p, {0, -0.16f}, {0.72f, 0.06f});
          // The drips are centred at x = -0.54, -0.18, 0.18 and 0.54, evenly about the middle, and
          // hang to -0.33, below the band's edge at -0.22.
          for (int i = 0; i < 4; ++i)
            d = U(d, circle(p, {-0.54f + 0.36f * static_cast<float>(i), -0.24f}, 0.09f));
          return d;
        }},
    // A table-tennis bat: a round blade on a short handle.
    ph::render::SpriteDesign{
        "item_bat",
        [](V p) {
          return U(circle(p, {0.14f, 0.22f}, 0.58f), seg(p, {-0.2f, -0.2f}, {-0.6f, -0.7f}, 0.16f));
        },
        [](V p) {
          // The rubber face, a rim short of the edge.
          return U(ring(p, {0.14f, 0.22f}, 0.42f, 0.035f),
                   seg(p, {-0.3f, -0.34f}, {-0.58f, -0.68f}, 0.05f));
        }},
    ph::render::SpriteDesign{"item_football",
                             [](V p) {
                               return circle(p, {0, 0}, 0.82f);
                             },
                             [](V p) {
                               std::vector<V> corners;
                               float d = kNone;
                               for (int i = 0; i < 5; ++i) {
                                 // Starting at a quarter turn puts the first corner straight up,
                                 // at (0, 0.26); the others follow anticlockwise, 72 degrees
                                 // apart.
                                 const float a =
                                     ph::kPi / 2 + static_cast<float>(i) * 2 * ph::kPi / 5;
                                 const V c{0.26f * std::cos(a), 0.26f * std::sin(a)};
                                 corners.push_back(c);
                                 // A seam runs outwards from its corner to 2.6 times the distance,
                                 // 0.676, so with its radius it ends at about 0.72, short of the
                                 // ball's edge at 0.82.
                                 d = U(d, seg(p, c, c * 2.6f, 0.04f));
                               }
                               // The patch can only be added after the loop, once all five corners
                               // are known.
                               return U(d, poly(p, corners));
                             }},
    // A medicine bottle with a cross on its label.
    ph::render::SpriteDesign{
        "item_medicine",
        [](V p) {
          return U(box(p, {0, -0.22f}, {0.46f, 0.58f}, 0.14f),
                   box(p, {0, 0.5f}, {0.32f, 0.18f}, 0.05f));
        },
        [](V p) {
          // The cross is one bar drawn twice about the same centre with its half sides swapped, so
          // its arms come out equal.
          return U(box(p, {0, -0.22f}, {0.26f, 0.08f}), box(p, {0, -0.22f}, {0.08f, 0.26f}));
        }},
    // A spray can with a puff of paint leaving the nozzle.
    ph::render::SpriteDesign{"item_spray",
                             [](V p) {
                               float d = box(p, {-0.15f, -0.28f}, {0.32f, 0.58f}, 0.08f);
                               d = U(d, box(p, {-0.15f, 0.4f}, {0.2f, 0.12f}, 0.04f));
                               d = U(d, box(p, {-0.1f, 0.58f}, {0.09f, 0.07f}, 0.02f));
                               d = U(d, circle(p, {0.3f, 0.66f}, 0.07f));
                               d = U(d, circle(p, {0.52f, 0.52f}, 0.08f));
                               return U(d, circle(p, {0.56f, 0.8f}, 0.08f));
                             },
                             [](V p) {
                               return box(p, {-0.15f, -0.26f}, {0.32f, 0.2f});
                             }},
    // A mouse seen from the side: nose to the left, tail curling up.
    ph::render::SpriteDesign{
        "item_mouse",
        [](V p) {
          float d = circle(p, {0.12f, -0.2f}, 0.42f);
          d = U(d, circle(p, {-0.36f, -0.28f}, 0.26f));
          d = U(d, circle(p, {-0.62f, -0.36f}, 0.11f));
          d = U(d, circle(p, {-0.26f, 0.06f}, 0.18f));
          d = U(d, seg(p, {0.5f, -0.38f}, {0.8f, -0.16f}, 0.045f));
          // The second piece of tail starts where the first ends with the same radius, which makes
          // the bend round and unbroken.
          return U(d, seg(p, {0.8f, -0.16f}, {0.72f, 0.3f}, 0.045f));
        },
        [](V p) {
          return U(circle(p, {-0.46f, -0.2f}, 0.05f), circle(p, {-0.26f, 0.06f}, 0.08f));
        }},
    ph::render::SpriteDesign{"item_pillow",
                             [](V p) {
                               return box(p, {0, 0}, {0.82f, 0.52f}, 0.32f);
                             },
                             [](V p) {
                               // The absolute value turns the filled box into a line along its
                               // edge: on the edge the result is -0.035, inside the line, while
                               // deep in the pillow it is positive again. The line is 0.07 wide
                               // and follows a box 0.2 in from the pillow's half sides.
                               return std::fabs(box(p, {0, 0}, {0.62f, 0.32f}, 0.22f)) - 0.035f;
                             }},
};

}  // namespace

std::span<const ph::render::SpriteDesign> sprite_table() {
  // The span refers to the array and copies nothing; the array has static storage, so the view
  // stays valid while the program runs.
  return kDesigns;
}

}  // namespace game

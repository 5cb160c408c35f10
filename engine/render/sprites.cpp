#include "engine/render/sprites.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/math.hpp"

namespace ph::render {
namespace {

// Signed distances in sprite space: the cell's inner square is -1..1, y up.
using V = Vec2;

float len(V v) {
  return std::hypot(v.x, v.y);
}
float dot2(V a, V b) {
  return a.x * b.x + a.y * b.y;
}
float U(float a, float b) {
  return std::min(a, b);
}
float cut(float a, float b) {
  return std::max(a, -b);
}
float circle(V p, V c, float r) {
  return len(p - c) - r;
}
float ring(V p, V c, float r, float w) {
  return std::fabs(len(p - c) - r) - w;
}
float box(V p, V c, V half, float round = 0) {
  V d{std::fabs(p.x - c.x) - half.x + round, std::fabs(p.y - c.y) - half.y + round};
  V out{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
  return len(out) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
float seg(V p, V a, V b, float r) {
  V pa = p - a, ba = b - a;
  float h = std::clamp(dot2(pa, ba) / dot2(ba, ba), 0.0f, 1.0f);
  return len(pa - ba * h) - r;
}
// A polygon, corners in order (convex or not).
float poly(V p, const std::vector<V>& v) {
  float d = dot2(p - v[0], p - v[0]);
  float s = 1;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    V e = v[j] - v[i], w = p - v[i];
    V b = w - e * std::clamp(dot2(w, e) / dot2(e, e), 0.0f, 1.0f);
    d = std::min(d, dot2(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
float star(V p, float outer, float inner) {
  std::vector<V> corners;
  for (int i = 0; i < 10; ++i) {
    float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
    float r = i % 2 ? inner : outer;
    corners.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return poly(p, corners);
}

constexpr float kNone = 10;  // no detail anywhere
float badge(V p) {
  return circle(p, {0, 0}, 0.94f);
}

struct Design {
  std::string_view name;
  float (*shape)(V);
  float (*detail)(V);
  bool sliced = false;
  float border = 0;
};

float crosshair_core(V p) {
  float d = circle(p, {0, 0}, 0.16f);
  d = U(d, seg(p, {0, 0.4f}, {0, 0.86f}, 0.08f));
  d = U(d, seg(p, {0, -0.4f}, {0, -0.86f}, 0.08f));
  d = U(d, seg(p, {0.4f, 0}, {0.86f, 0}, 0.08f));
  return U(d, seg(p, {-0.4f, 0}, {-0.86f, 0}, 0.08f));
}

float hand_symbol(V p, float cuff) {
  float d = box(p, {0, -0.22f}, {0.3f, 0.28f}, 0.12f);
  d = U(d, seg(p, {-0.22f, -0.05f}, {-0.23f, 0.42f}, 0.075f));
  d = U(d, seg(p, {-0.075f, -0.05f}, {-0.075f, 0.55f}, 0.075f));
  d = U(d, seg(p, {0.075f, -0.05f}, {0.075f, 0.55f}, 0.075f));
  d = U(d, seg(p, {0.22f, -0.05f}, {0.23f, 0.42f}, 0.075f));
  d = U(d, seg(p, {-0.26f, -0.22f}, {-0.52f, 0.05f}, 0.08f));
  return cuff > 0 ? U(d, box(p, {0, -0.58f}, {0.3f, cuff}, 0.03f)) : d;
}

float arrow_core(V p) {
  return poly(p, {{0, 0.82f}, {0.6f, -0.66f}, {0, -0.34f}, {-0.6f, -0.66f}});
}

const std::array kDesigns = {
    Design{"crosshair", [](V p) { return crosshair_core(p) - 0.09f; },
           [](V p) { return cut(crosshair_core(p) - 0.09f, crosshair_core(p)); }},
    Design{"hand", badge, [](V p) { return hand_symbol(p, 0); }},
    Design{
        "door", badge,
        [](V p) {
          return cut(box(p, {0, -0.04f}, {0.3f, 0.56f}, 0.05f), circle(p, {0.15f, -0.06f}, 0.065f));
        }},
    Design{"coin",
           [](V p) {
             return circle(p, {0, 0}, 0.9f);
           },
           [](V p) {
             return U(ring(p, {0, 0}, 0.66f, 0.05f), box(p, {0, 0}, {0.08f, 0.34f}, 0.04f));
           }},
    Design{"star",
           [](V p) {
             return star(p + V{0, 0.08f}, 1.0f, 0.42f);
           },
           [](V) { return kNone; }},
    Design{"slot",
           [](V p) {
             return box(p, {0, 0}, {1, 1}, 0.3f);
           },
           [](V p) {
             return box(p, {0, 0}, {0.86f, 0.86f}, 0.22f);
           },
           true, 0.3f},
    Design{"drop", badge,
           [](V p) {
             float d = seg(p, {0, 0.5f}, {0, 0}, 0.09f);
             d = U(d, poly(p, {{-0.3f, 0.02f}, {0.3f, 0.02f}, {0, -0.38f}}));
             return U(d, seg(p, {-0.4f, -0.55f}, {0.4f, -0.55f}, 0.06f));
           }},
    Design{"hint", badge,
           [](V p) {
             float d = circle(p, {0, 0.14f}, 0.32f);
             d = U(d, box(p, {0, -0.3f}, {0.15f, 0.13f}, 0.03f));
             return U(d, seg(p, {-0.12f, -0.52f}, {0.12f, -0.52f}, 0.045f));
           }},
    Design{"store", badge,
           [](V p) {
             float d = poly(p, {{-0.42f, 0.3f}, {0.5f, 0.3f}, {0.36f, -0.12f}, {-0.32f, -0.12f}});
             d = U(d, seg(p, {-0.62f, 0.46f}, {-0.44f, 0.3f}, 0.05f));
             d = U(d, circle(p, {-0.22f, -0.34f}, 0.09f));
             return U(d, circle(p, {0.27f, -0.34f}, 0.09f));
           }},
    Design{"pause", badge,
           [](V p) {
             return U(box(p, {-0.19f, 0}, {0.1f, 0.4f}, 0.03f),
                      box(p, {0.19f, 0}, {0.1f, 0.4f}, 0.03f));
           }},
    Design{"map", badge,
           [](V p) {
             float d = poly(p, {{-0.56f, 0.38f},
                                {-0.19f, 0.5f},
                                {0.19f, 0.38f},
                                {0.56f, 0.5f},
                                {0.56f, -0.38f},
                                {0.19f, -0.5f},
                                {-0.19f, -0.38f},
                                {-0.56f, -0.5f}});
             d = cut(d, seg(p, {-0.19f, 0.5f}, {-0.19f, -0.38f}, 0.025f));
             return cut(d, seg(p, {0.19f, 0.38f}, {0.19f, -0.5f}, 0.025f));
           }},
    Design{"minimap",
           [](V p) {
             return box(p, {0, 0}, {1, 1}, 0.2f);
           },
           [](V p) {
             return box(p, {0, 0}, {0.9f, 0.9f}, 0.12f);
           },
           true, 0.25f},
    Design{"stick",
           [](V p) {
             return U(ring(p, {0, 0}, 0.86f, 0.08f), circle(p, {0, 0}, 0.34f));
           },
           [](V) { return kNone; }},
    Design{"jump", badge,
           [](V p) {
             float d =
                 U(seg(p, {-0.34f, 0}, {0, 0.34f}, 0.09f), seg(p, {0, 0.34f}, {0.34f, 0}, 0.09f));
             d = U(d, seg(p, {-0.34f, -0.34f}, {0, 0}, 0.09f));
             return U(d, seg(p, {0, 0}, {0.34f, -0.34f}, 0.09f));
           }},
    Design{"bar",
           [](V p) {
             return box(p, {0, 0}, {1, 1}, 1);
           },
           [](V) { return kNone; }, true, 0.5f},
    Design{"notice",
           [](V p) {
             return box(p, {0, 0}, {1, 1}, 0.4f);
           },
           [](V) { return kNone; }, true, 0.35f},
    Design{"energy",
           [](V p) {
             return box(p, {0, 0}, {1, 1}, 0.3f);
           },
           [](V) { return kNone; }, true, 0.3f},
    Design{"bottle",
           [](V p) {
             return U(box(p, {0, -0.2f}, {0.4f, 0.62f}, 0.2f),
                      box(p, {0, 0.6f}, {0.15f, 0.28f}, 0.05f));
           },
           [](V p) {
             return box(p, {0, -0.2f}, {0.41f, 0.14f});
           }},
    Design{"lock",
           [](V p) {
             float shackle = std::max(ring(p, {0, 0.22f}, 0.36f, 0.09f), 0.1f - p.y);
             return U(box(p, {0, -0.3f}, {0.55f, 0.42f}, 0.1f), shackle);
           },
           [](V p) {
             return U(circle(p, {0, -0.2f}, 0.12f),
                      poly(p, {{0, -0.25f}, {0.09f, -0.52f}, {-0.09f, -0.52f}}));
           }},
    // Marks for the mini-map and the adverts' close button.
    Design{"dot",
           [](V p) {
             return circle(p, {0, 0}, 0.9f);
           },
           [](V p) {
             return -(circle(p, {0, 0}, 0.72f));
           }},
    Design{"arrow", [](V p) { return arrow_core(p) - 0.08f; },
           [](V p) { return cut(arrow_core(p) - 0.08f, arrow_core(p)); }},
    Design{"close", badge,
           [](V p) {
             return U(seg(p, {-0.34f, -0.34f}, {0.34f, 0.34f}, 0.1f),
                      seg(p, {-0.34f, 0.34f}, {0.34f, -0.34f}, 0.1f));
           }},
    Design{"item_shampoo",
           [](V p) {
             float d = box(p, {0, -0.25f}, {0.38f, 0.58f}, 0.16f);
             d = U(d, box(p, {0, 0.42f}, {0.2f, 0.14f}, 0.04f));
             return U(d, box(p, {0.06f, 0.64f}, {0.12f, 0.1f}, 0.02f));
           },
           [](V p) {
             return box(p, {0, -0.28f}, {0.25f, 0.2f}, 0.05f);
           }},
    Design{
        "item_pin",
        [](V p) {
          return U(circle(p, {0.2f, 0.3f}, 0.36f), seg(p, {0.2f, 0.3f}, {-0.58f, -0.62f}, 0.05f));
        },
        [](V p) {
          return cut(seg(p, {0.2f, 0.3f}, {-0.58f, -0.62f}, 0.05f), circle(p, {0.2f, 0.3f}, 0.38f));
        }},
    Design{"item_palas",
           [](V p) {
             float d = U(seg(p, {-0.1f, 0}, {-0.42f, -0.78f}, 0.1f),
                         seg(p, {0.1f, 0}, {0.42f, -0.78f}, 0.1f));
             d = U(d, seg(p, {-0.1f, 0}, {0.07f, 0.72f}, 0.09f));
             d = U(d, seg(p, {0.1f, 0}, {-0.07f, 0.72f}, 0.09f));
             return U(d, circle(p, {0, 0.05f}, 0.16f));
           },
           [](V p) {
             return circle(p, {0, 0.05f}, 0.06f);
           }},
    Design{"item_opener",
           [](V p) {
             return U(seg(p, {-0.62f, -0.62f}, {0.12f, 0.12f}, 0.12f),
                      ring(p, {0.36f, 0.36f}, 0.28f, 0.09f));
           },
           [](V p) {
             return box(p, {-0.4f, -0.4f}, {0.06f, 0.06f});
           }},
    Design{
        "item_scissor",
        [](V p) {
          float d = U(ring(p, {-0.3f, -0.52f}, 0.2f, 0.07f), ring(p, {0.3f, -0.52f}, 0.2f, 0.07f));
          d = U(d, seg(p, {-0.18f, -0.35f}, {0.34f, 0.78f}, 0.08f));
          return U(d, seg(p, {0.18f, -0.35f}, {-0.34f, 0.78f}, 0.08f));
        },
        [](V p) {
          return circle(p, {0, 0.04f}, 0.06f);
        }},
    Design{"item_trap",
           [](V p) {
             float d = box(p, {0, -0.32f}, {0.82f, 0.22f}, 0.06f);
             d = U(d, seg(p, {-0.5f, -0.1f}, {-0.5f, 0.38f}, 0.06f));
             d = U(d, seg(p, {-0.5f, 0.38f}, {0.5f, 0.38f}, 0.06f));
             return U(d, seg(p, {0.5f, 0.38f}, {0.5f, -0.1f}, 0.06f));
           },
           [](V p) {
             return poly(p, {{0, -0.2f}, {0.35f, -0.2f}, {0.35f, -0.42f}});
           }},
    Design{"item_hammer",
           [](V p) {
             return U(box(p, {0, 0.48f}, {0.62f, 0.18f}, 0.05f),
                      box(p, {0, -0.2f}, {0.1f, 0.62f}, 0.05f));
           },
           [](V p) {
             return box(p, {0, -0.55f}, {0.11f, 0.28f}, 0.05f);
           }},
    Design{"item_glove",
           [](V p) {
             return hand_symbol(p * 0.75f + V{0, 0.05f}, 0.14f);
           },
           [](V p) {
             return box(p * 0.75f + V{0, 0.05f}, {0, -0.58f}, {0.31f, 0.15f});
           }},
    Design{"item_saw",
           [](V p) {
             float d = poly(p, {{-0.85f, 0.0f}, {0.5f, 0.32f}, {0.5f, -0.24f}, {-0.85f, -0.24f}});
             return U(d, box(p, {0.68f, 0.06f}, {0.22f, 0.32f}, 0.1f));
           },
           [](V p) {
             float teeth = kNone;
             for (int i = 0; i < 6; ++i) {
               float x = -0.8f + 0.22f * static_cast<float>(i);
               teeth = U(teeth, poly(p, {{x, -0.24f}, {x + 0.22f, -0.24f}, {x + 0.11f, -0.1f}}));
             }
             return U(teeth, box(p, {0.68f, 0.08f}, {0.08f, 0.16f}, 0.05f));
           }},
    Design{"item_board",
           [](V p) {
             float d = box(p, {0, 0.08f}, {0.88f, 0.15f}, 0.15f);
             return U(d, U(circle(p, {-0.5f, -0.28f}, 0.14f), circle(p, {0.5f, -0.28f}, 0.14f)));
           },
           [](V p) {
             return U(circle(p, {-0.5f, -0.28f}, 0.06f), circle(p, {0.5f, -0.28f}, 0.06f));
           }},
    Design{"item_bomb",
           [](V p) {
             float d = circle(p, {-0.1f, -0.18f}, 0.58f);
             d = U(d, box(p, {0.26f, 0.36f}, {0.14f, 0.12f}, 0.03f));
             return U(d, seg(p, {0.3f, 0.45f}, {0.58f, 0.74f}, 0.05f));
           },
           [](V p) {
             return circle(p, {-0.3f, 0.02f}, 0.12f);
           }},
    Design{
        "item_screwdriver",
        [](V p) {
          return U(box(p, {0, -0.42f}, {0.2f, 0.42f}, 0.12f),
                   seg(p, {0, -0.1f}, {0, 0.84f}, 0.06f));
        },
        [](V p) {
          return U(box(p, {-0.08f, -0.42f}, {0.03f, 0.3f}), box(p, {0.08f, -0.42f}, {0.03f, 0.3f}));
        }},
    Design{"item_jug",
           [](V p) {
             float d = box(p, {-0.1f, -0.15f}, {0.45f, 0.6f}, 0.14f);
             d = U(d, ring(p, {0.36f, -0.05f}, 0.26f, 0.08f));
             return U(d, poly(p, {{-0.7f, 0.48f}, {-0.4f, 0.45f}, {-0.4f, 0.2f}}));
           },
           [](V p) {
             return box(p, {-0.1f, -0.35f}, {0.38f, 0.33f}, 0.1f);
           }},
    Design{"item_glue",
           [](V p) {
             float d = box(p, {0, -0.18f}, {0.35f, 0.58f}, 0.1f);
             d = U(d, box(p, {0, 0.54f}, {0.18f, 0.16f}, 0.03f));
             return U(d, poly(p, {{-0.08f, 0.7f}, {0.08f, 0.7f}, {0, 0.92f}}));
           },
           [](V p) {
             return box(p, {0, -0.22f}, {0.25f, 0.22f});
           }},
    Design{"item_beehive",
           [](V p) {
             float d = kNone;
             const float widths[] = {0.45f, 0.62f, 0.7f, 0.58f, 0.36f};
             for (int i = 0; i < 5; ++i)
               d = U(d, box(p, {0, -0.62f + 0.29f * static_cast<float>(i)}, {widths[i], 0.16f},
                            0.16f));
             return d;
           },
           [](V p) {
             return circle(p, {0, -0.36f}, 0.12f);
           }},
    Design{"item_pillow",
           [](V p) {
             return box(p, {0, 0}, {0.82f, 0.52f}, 0.32f);
           },
           [](V p) {
             return std::fabs(box(p, {0, 0}, {0.62f, 0.32f}, 0.22f)) - 0.035f;
           }},
};

void draw(Atlas& atlas, const AtlasRect& cell, const Design& d) {
  const float half = (SpriteSheet::kCell - 2.0f * Atlas::kSpread) / 2;  // texels per unit
  for (int y = 0; y < cell.h; ++y) {
    for (int x = 0; x < cell.w; ++x) {
      V p{(static_cast<float>(x) + 0.5f - cell.w / 2.0f) / half,
          (cell.h / 2.0f - static_cast<float>(y) - 0.5f) / half};
      std::uint8_t* t = atlas.texel(cell.x + x, cell.y + y);
      t[0] = encode_distance(d.shape(p) * half);
      t[1] = encode_distance(d.detail(p) * half);
    }
  }
}

}  // namespace

SpriteSheet::SpriteSheet(Atlas& atlas) {
  for (const Design& d : kDesigns) {
    Sprite s;
    if (auto cell = atlas.allocate(kCell, kCell)) {
      s.cell = *cell;
      draw(atlas, *cell, d);
    }
    s.sliced = d.sliced;
    s.border = d.border;
    sprites_.push_back(s);
  }
}

const std::vector<std::string_view>& SpriteSheet::names() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    out.reserve(kDesigns.size());
    for (const Design& d : kDesigns) out.push_back(d.name);
    return out;
  }();
  return names;
}

const Sprite* SpriteSheet::find(std::string_view name) const {
  const auto& all = names();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i] == name && sprites_[i].cell.w > 0) return &sprites_[i];
  return nullptr;
}

}  // namespace ph::render

#pragma once
// Signed distances for drawing sprites, in sprite space: the cell's inner
// square is -1..1, y up; negative is inside. Sprite designs (the engine's own
// and the game's table) are built from these.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/math.hpp"

namespace ph::render::sdf {

using V = Vec2;

inline float len(V v) {
  return std::hypot(v.x, v.y);
}
inline float dot2(V a, V b) {
  return a.x * b.x + a.y * b.y;
}
inline float U(float a, float b) {
  return std::min(a, b);
}
inline float cut(float a, float b) {
  return std::max(a, -b);
}
inline float circle(V p, V c, float r) {
  return len(p - c) - r;
}
inline float ring(V p, V c, float r, float w) {
  return std::fabs(len(p - c) - r) - w;
}
inline float box(V p, V c, V half, float round = 0) {
  V d{std::fabs(p.x - c.x) - half.x + round, std::fabs(p.y - c.y) - half.y + round};
  V out{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
  return len(out) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
inline float seg(V p, V a, V b, float r) {
  V pa = p - a, ba = b - a;
  float h = std::clamp(dot2(pa, ba) / dot2(ba, ba), 0.0f, 1.0f);
  return len(pa - ba * h) - r;
}
// A polygon, corners in order (convex or not).
inline float poly(V p, const std::vector<V>& v) {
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
inline float star(V p, float outer, float inner) {
  std::vector<V> corners;
  for (int i = 0; i < 10; ++i) {
    float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
    float r = i % 2 ? inner : outer;
    corners.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return poly(p, corners);
}

inline constexpr float kNone = 10;  // no detail anywhere
inline float badge(V p) {
  return circle(p, {0, 0}, 0.94f);
}

inline float arrow_core(V p) {
  return poly(p, {{0, 0.82f}, {0.6f, -0.66f}, {0, -0.34f}, {-0.6f, -0.66f}});
}

}  // namespace ph::render::sdf

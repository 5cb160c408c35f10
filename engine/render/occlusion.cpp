#include "engine/render/occlusion.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace ph::render {
namespace {

constexpr int kSamples = 8;  // per pixel edge
constexpr float kS = kSamples;
constexpr float kWide = OcclusionBuffer::kWidth * kSamples;
constexpr float kHigh = OcclusionBuffer::kHeight * kSamples;
// A sample lying within this much of a face's edge (in samples) is not
// taken as covered, so rounding never closes a gap the GPU leaves open.
constexpr float kShrink = -0.01f;
constexpr std::uint64_t kAll = ~std::uint64_t{0};
// A box's face counts as behind only when this much farther, against rounding.
constexpr float kNearer = 1.0005f;

struct Clip {
  float x, y, w;
};

Clip to_clip(const Mat4& m, Vec3 p) {
  auto row = [&](int r) {
    return m.at(r, 0) * p.x + m.at(r, 1) * p.y + m.at(r, 2) * p.z + m.at(r, 3);
  };
  return {row(0), row(1), row(3)};
}

// The pixel holding a sample position, kept inside -1..n so the cast
// cannot overflow whatever the position.
int pixel_of(float s, int n) {
  float p = std::floor(s / kS);
  if (!(p >= -1)) return -1;  // also not a number
  if (!(p <= static_cast<float>(n))) return n;
  return static_cast<int>(p);
}

// A line in samples: a * x + b * y + c is the distance inside it.
struct Edge {
  float a, b, c;
  float inv_a;  // 1 / a, or 0
};

// Which of a pixel's samples lie inside edge g: per row, the columns past
// the point where the edge crosses it.
std::uint64_t edge_samples(const Edge& g, float fx, float fy) {
  std::uint64_t inside = 0;
  for (int r = 0; r < kSamples; ++r) {
    const float row = g.c + g.b * (fy + static_cast<float>(r) + 0.5f);
    std::uint64_t bits = 0;
    if (g.a == 0) {
      bits = row > kShrink ? 0xFF : 0;
    } else {
      // Columns c with g.a * (fx + c + 0.5) + row > kShrink.
      const float t = std::clamp((kShrink - row) * g.inv_a - fx - 0.5f, -2.0f, 10.0f);
      if (g.a > 0) {
        int first = std::clamp(static_cast<int>(std::floor(t)) + 1, 0, kSamples);
        bits = (0xFFu << first) & 0xFFu;
      } else {
        int count = std::clamp(static_cast<int>(std::ceil(t)), 0, kSamples);
        bits = (1u << count) - 1;
      }
    }
    inside |= bits << (r * kSamples);
  }
  return inside;
}

// A face on the screen, in samples (y up, as clip space has it): cut at the
// near plane, its edges, 1/w over it as a plane, and the pixels it spans.
struct Poly {
  Edge edges[8];
  int count = 0;
  float za = 0, zb = 0, zc = 0;  // 1/w = za * x + zb * y + zc
  int x0 = 0, x1 = -1, y0 = 0, y1 = -1;

  // What make() found: whether it shows at all, and whether it is too thin
  // for edges (then it stands as its bounds at its nearest depth).
  enum class Shape { nowhere, face, thin, broken };

  Shape make(const Mat4& vp, float near_w, Vec3 corner, Vec3 u, Vec3 v) {
    const Clip quad[4] = {to_clip(vp, corner), to_clip(vp, corner + u), to_clip(vp, corner + u + v),
                          to_clip(vp, corner + v)};
    // What lies nearer than the near plane is cut off, as the GPU cuts it.
    Clip cut[8];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
      const Clip& a = quad[i];
      const Clip& b = quad[(i + 1) % 4];
      bool a_in = a.w >= near_w, b_in = b.w >= near_w;
      if (a_in) cut[n++] = a;
      if (a_in != b_in) {
        float t = (near_w - a.w) / (b.w - a.w);
        cut[n++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, near_w};
      }
    }
    if (n < 3) return Shape::nowhere;
    float px[8], py[8], iz[8];
    for (int i = 0; i < n; ++i) {
      px[i] = (cut[i].x / cut[i].w * 0.5f + 0.5f) * kWide;
      py[i] = (cut[i].y / cut[i].w * 0.5f + 0.5f) * kHigh;
      iz[i] = 1 / cut[i].w;
      if (!std::isfinite(px[i]) || !std::isfinite(py[i]) || !std::isfinite(iz[i]))
        return Shape::broken;
    }
    float lo_x = px[0], hi_x = px[0], lo_y = py[0], hi_y = py[0], most = iz[0];
    for (int i = 1; i < n; ++i) {
      lo_x = std::min(lo_x, px[i]);
      hi_x = std::max(hi_x, px[i]);
      lo_y = std::min(lo_y, py[i]);
      hi_y = std::max(hi_y, py[i]);
      most = std::max(most, iz[i]);
    }
    x0 = std::max(pixel_of(lo_x, OcclusionBuffer::kWidth), 0);
    x1 = std::min(pixel_of(hi_x, OcclusionBuffer::kWidth), OcclusionBuffer::kWidth - 1);
    y0 = std::max(pixel_of(lo_y, OcclusionBuffer::kHeight), 0);
    y1 = std::min(pixel_of(hi_y, OcclusionBuffer::kHeight), OcclusionBuffer::kHeight - 1);
    if (x0 > x1 || y0 > y1) return Shape::nowhere;
    auto thin = [&] {
      count = 0;
      za = zb = 0;
      zc = most;
      return Shape::thin;
    };
    float area = 0;
    for (int i = 0; i < n; ++i) {
      int j = (i + 1) % n;
      area += px[i] * py[j] - px[j] * py[i];
    }
    if (!(std::abs(area) > 1e-3f)) return thin();
    const float turn = area > 0 ? 1.0f : -1.0f;
    count = 0;
    for (int i = 0; i < n; ++i) {
      int j = (i + 1) % n;
      float dx = px[j] - px[i], dy = py[j] - py[i];
      float len = std::sqrt(dx * dx + dy * dy);
      if (len < 1e-6f) continue;
      float k = turn / len;
      const float ea = -dy * k;
      edges[count++] = {ea, dx * k, (dy * px[i] - dx * py[i]) * k, ea != 0 ? 1 / ea : 0.0f};
    }
    // 1/w runs flat over the screen: fit it through the widest triangle of
    // the fan from the first corner.
    int best = 1;
    float widest = 0;
    for (int k = 1; k + 1 < n; ++k) {
      float w =
          std::abs((px[k] - px[0]) * (py[k + 1] - py[0]) - (px[k + 1] - px[0]) * (py[k] - py[0]));
      if (w > widest) widest = w, best = k;
    }
    float d1x = px[best] - px[0], d1y = py[best] - py[0], d1z = iz[best] - iz[0];
    float d2x = px[best + 1] - px[0], d2y = py[best + 1] - py[0], d2z = iz[best + 1] - iz[0];
    float det = d1x * d2y - d2x * d1y;
    if (!(std::abs(det) > 1e-6f)) return thin();
    za = (d1z * d2y - d2z * d1y) / det;
    zb = (d1x * d2z - d2x * d1z) / det;
    zc = iz[0] - za * px[0] - zb * py[0];
    return Shape::face;
  }

  // 1/w at its least (farthest) and most (nearest) over pixel x, y.
  float farthest(float fx, float fy) const {
    return zc + std::min(za * fx, za * (fx + kS)) + std::min(zb * fy, zb * (fy + kS));
  }
  float nearest(float fx, float fy) const {
    return zc + std::max(za * fx, za * (fx + kS)) + std::max(zb * fy, zb * (fy + kS));
  }
};

}  // namespace

void OcclusionBuffer::begin(const Mat4& view_projection, Vec3 eye, float near_clip) {
  vp_ = view_projection;
  eye_ = eye;
  // A hair beyond the near plane, so what the GPU clips away hides nothing.
  near_ = std::max(near_clip, 1e-4f) * 1.001f + 1e-4f;
  // The view's rows give its slopes: x / w reaches 1 where the world's
  // sideways distance is w / |row 0|, along the forward distance w / |row 3|.
  auto row_length = [&](int r) {
    return std::sqrt(vp_.at(r, 0) * vp_.at(r, 0) + vp_.at(r, 1) * vp_.at(r, 1) +
                     vp_.at(r, 2) * vp_.at(r, 2));
  };
  float sx = row_length(0), sy = row_length(1), sw = row_length(3);
  near_reach_ = sx > 0 && sy > 0 && sw > 0
                    ? near_ / sw * std::sqrt(1 + (sw / sx) * (sw / sx) + (sw / sy) * (sw / sy))
                    : std::numeric_limits<float>::max();
  near_reach_ = near_reach_ * 1.05f + 1e-3f;
  whole_.assign(kPixels, 0);
  part_.assign(kPixels, std::numeric_limits<float>::max());
  samples_.assign(kPixels, 0);
  depth_.assign(kPixels, 0);
  plane_.assign(kPixels, {});
  parts_.resize(kPixels);
  part_count_.assign(kPixels, 0);
  faces_drawn_ = 0;
}

void OcclusionBuffer::add_face(Vec3 corner, Vec3 u, Vec3 v, Vec3 outward) {
  float reach = length(outward);
  if (reach < 1e-12f || dot(eye_ - corner, outward) <= 1e-4f * reach) return;
  Poly f;
  if (f.make(vp_, near_, corner, u, v) != Poly::Shape::face) return;
  ++faces_drawn_;
  for (int y = f.y0; y <= f.y1; ++y) {
    const float fy = static_cast<float>(y) * kS;
    const float sy0 = fy + 0.5f, sy1 = fy + kS - 0.5f;
    // Along the row, from each edge: the pixels it may touch, tx0..tx1, and
    // those wholly inside, ix0..ix1, each a pixel wider or narrower than
    // worked out, so rounding only sends a pixel the careful way.
    float touch_lo = -1e9f, touch_hi = 1e9f, in_lo = -1e9f, in_hi = 1e9f;
    bool row_none = false;
    for (int e = 0; e < f.count; ++e) {
      const Edge& g = f.edges[e];
      const float byl = std::min(g.b * sy0, g.b * sy1), byh = std::max(g.b * sy0, g.b * sy1);
      if (g.a > 0) {
        touch_lo = std::max(touch_lo, (kShrink - g.c - byh) * g.inv_a - (kS - 0.5f));
        in_lo = std::max(in_lo, (kShrink - g.c - byl) * g.inv_a - 0.5f);
      } else if (g.a < 0) {
        touch_hi = std::min(touch_hi, (kShrink - g.c - byh) * g.inv_a - 0.5f);
        in_hi = std::min(in_hi, (kShrink - g.c - byl) * g.inv_a - (kS - 0.5f));
      } else {
        row_none = row_none || g.c + byh <= kShrink;
        if (g.c + byl <= kShrink) in_lo = 1e9f;
      }
    }
    if (row_none) continue;
    auto pixel_at = [](float sample) {
      float p = std::floor(sample / kS);
      if (!(p >= -2)) return -2;  // also not a number
      if (!(p <= static_cast<float>(kWidth + 2))) return kWidth + 2;
      return static_cast<int>(p);
    };
    const int tx0 = std::max(f.x0, pixel_at(touch_lo) - 1),
              tx1 = std::min(f.x1, pixel_at(touch_hi) + 1);
    const int ix0 = pixel_at(in_lo) + 2, ix1 = pixel_at(in_hi) - 1;
    for (int x = tx0; x <= tx1; ++x) {
      const float fx = static_cast<float>(x) * kS;
      // The face's farthest depth anywhere over the pixel.
      float z = f.farthest(fx, fy);
      if (!(z > 0)) continue;
      const std::size_t at = static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
      if (whole_[at] >= z) continue;  // something nearer already covers it all
      if (x >= ix0 && x <= ix1) {
        whole_[at] = z;
        plane_[at] = {f.za, f.zb, f.zc};
        depth_[at] = std::max(depth_[at], z);
        continue;
      }
      // Against each edge, over the corner samples' centres: all in, all
      // out, or some of each.
      bool full = true, none = false;
      int partial[8];
      int np = 0;
      const float sx0 = fx + 0.5f, sx1 = fx + kS - 0.5f;
      for (int e = 0; e < f.count && !none; ++e) {
        const Edge& g = f.edges[e];
        float ax0 = g.a * sx0, ax1 = g.a * sx1, by0 = g.b * sy0, by1 = g.b * sy1;
        float least = g.c + std::min(ax0, ax1) + std::min(by0, by1);
        float most = g.c + std::max(ax0, ax1) + std::max(by0, by1);
        if (most <= kShrink) none = true;
        if (least <= kShrink) {
          full = false;
          partial[np++] = e;
        }
      }
      if (none) continue;
      if (full) {
        whole_[at] = z;
        plane_[at] = {f.za, f.zb, f.zc};
        depth_[at] = std::max(depth_[at], z);
        continue;
      }
      std::uint64_t mask = kAll;
      for (int k = 0; k < np && mask; ++k) {
        const Edge& g = f.edges[partial[k]];
        mask &= edge_samples(g, fx, fy);
      }
      if (!mask) continue;
      samples_[at] |= mask;
      part_[at] = std::min(part_[at], z);
      std::uint8_t& kept = part_count_[at];
      if (kept < kParts) parts_[at][kept] = {{f.za, f.zb, f.zc}, mask};
      if (kept <= kParts) ++kept;
      if (samples_[at] == kAll) depth_[at] = std::max(whole_[at], part_[at]);
    }
  }
}

bool OcclusionBuffer::nearer(std::size_t at, float a, float b, float c, float fx, float fy) const {
  // Least of plane p less the face's, a little nearer, over the samples in
  // columns c0..c1 and rows r0..r1 of the pixel: flat, so least at a corner.
  // Taken where the samples lie, as their cover was.
  auto ahead = [&](const Plane& p, int c0, int c1, int r0, int r1) {
    const float da = p.a - a * kNearer, db = p.b - b * kNearer, dc = p.c - c * kNearer;
    const float x0 = fx + static_cast<float>(c0) + 0.5f, x1 = fx + static_cast<float>(c1) + 0.5f;
    const float y0 = fy + static_cast<float>(r0) + 0.5f, y1 = fy + static_cast<float>(r1) + 0.5f;
    return dc + std::min(da * x0, da * x1) + std::min(db * y0, db * y1) > 0;
  };
  if (whole_[at] > 0 && ahead(plane_[at], 0, kSamples - 1, 0, kSamples - 1)) return true;
  const int kept = part_count_[at];
  if (kept == 0 || kept > kParts) return false;
  std::uint64_t all = 0;
  for (int i = 0; i < kept; ++i) all |= parts_[at][static_cast<std::size_t>(i)].samples;
  if (all != kAll) return false;
  // Each row of each one's samples, which a flat face covers in one run.
  for (int i = 0; i < kept; ++i) {
    const Part& part = parts_[at][static_cast<std::size_t>(i)];
    for (int r = 0; r < kSamples; ++r) {
      const auto row = static_cast<std::uint8_t>(part.samples >> (r * kSamples));
      if (row && !ahead(part.plane, std::countr_zero(row), 7 - std::countl_zero(row), r, r))
        return false;
    }
  }
  return true;
}

bool OcclusionBuffer::behind(Vec3 corner, Vec3 u, Vec3 v) const {
  Poly f;
  Poly::Shape shape = f.make(vp_, near_, corner, u, v);
  if (shape == Poly::Shape::nowhere) return true;
  if (shape == Poly::Shape::broken) return false;
  // Every pixel it may touch, with its nearest depth there, a little nearer
  // still against rounding.
  constexpr float kTouch = -0.5f;  // samples
  for (int y = f.y0; y <= f.y1; ++y) {
    const float fy = static_cast<float>(y) * kS;
    const std::size_t first = static_cast<std::size_t>(y) * kWidth;
    const float* row = &depth_[first];
    // The run of the row it may touch, a pixel wider each way; each pixel
    // of it is then tested on its own.
    float lo = -1e9f, hi = 1e9f;
    bool none = false;
    for (int e = 0; e < f.count; ++e) {
      const Edge& g = f.edges[e];
      const float byh = std::max(g.b * fy, g.b * (fy + kS));
      if (g.a > 0)
        lo = std::max(lo, (kTouch - g.c - byh) * g.inv_a - kS);
      else if (g.a < 0)
        hi = std::min(hi, (kTouch - g.c - byh) * g.inv_a);
      else
        none = none || !(g.c + byh > kTouch);
    }
    if (none) continue;
    const int x0 = std::max(f.x0, pixel_of(lo, kWidth) - 1);
    const int x1 = std::min(f.x1, pixel_of(hi, kWidth) + 1);
    for (int x = x0; x <= x1; ++x) {
      const float fx = static_cast<float>(x) * kS;
      bool touches = true;
      for (int e = 0; e < f.count && touches; ++e) {
        const Edge& g = f.edges[e];
        touches = g.c + std::max(g.a * fx, g.a * (fx + kS)) + std::max(g.b * fy, g.b * (fy + kS)) >
                  kTouch;
      }
      if (!touches || row[x] > f.nearest(fx, fy) * kNearer) continue;
      // Else the whole cover must lie nearer at every corner of the pixel:
      // the two planes' difference is flat, so it is least at one of them.
      const std::size_t at = first + static_cast<std::size_t>(x);
      if (!nearer(at, f.za, f.zb, f.zc, fx, fy)) return false;
    }
  }
  return true;
}

bool OcclusionBuffer::hides(Vec3 lo, Vec3 hi) const {
  if (!faces_drawn_) return false;
  // Where the box reaches the near plane's square, what is inside it shows
  // at the plane itself, nearer than anything.
  Vec3 c{std::clamp(eye_.x, lo.x, hi.x), std::clamp(eye_.y, lo.y, hi.y),
         std::clamp(eye_.z, lo.z, hi.z)};
  if (!(length(c - eye_) > near_reach_)) return false;
  // Else what shows of it first is one of its faces turned to the eye.
  const Vec3 size = hi - lo;
  for (int a = 0; a < 3; ++a) {
    const int b = (a + 1) % 3, d = (a + 2) % 3;
    Vec3 u{}, v{};
    u[b] = size[b];
    v[d] = size[d];
    for (int side = 0; side < 2; ++side) {
      bool facing = side == 0 ? eye_[a] < lo[a] : eye_[a] > hi[a];
      if (!facing) continue;
      Vec3 corner = lo;
      corner[a] = side == 0 ? lo[a] : hi[a];
      if (!behind(corner, u, v)) return false;
    }
  }
  return true;
}

}  // namespace ph::render

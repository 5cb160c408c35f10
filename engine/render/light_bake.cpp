/*
 * Works out how much sun, sky and lamp light reaches a point by testing rays against turned boxes.
 * The boxes must all be added before finish() sorts them into a grid over x and z; until then no
 * ray is blocked. The light queries then cast rays through that grid, using the height of the
 * tallest box to decide how far a ray must go. Ray tests write to shared stamps even though they
 * are const, so one set of occluders must not be queried from several threads at once.
 */
#include "engine/render/light_bake.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ph::render {
namespace {

std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Any unit vector square to `n`.
Vec3 tangent_of(Vec3 n) {
  // A nearly vertical normal is almost parallel to the y axis and their cross product would be
  // close to zero, so x is used there.
  Vec3 t = std::abs(n.y) < 0.9f ? cross(n, Vec3{0, 1, 0}) : cross(n, Vec3{1, 0, 0});
  return normalized(t);
}

}  // namespace

void Occluders::add(const Affine& model) {
  Box b;
  b.center = model.origin;
  const Vec3 cols[3] = {model.x, model.y, model.z};
  Vec3 reach{};
  for (int i = 0; i < 3; ++i) {
    float len = length(cols[i]);
    b.axis[i] = len > 1e-6f ? cols[i] / len : Vec3{};
    b.half[i] = len / 2;
    reach += Vec3{std::abs(cols[i].x), std::abs(cols[i].y), std::abs(cols[i].z)} * 0.5f;
  }
  b.lo = b.center - reach;
  b.hi = b.center + reach;
  boxes_.push_back(b);
}

void Occluders::finish() {
  if (boxes_.empty()) return;
  float x1 = -std::numeric_limits<float>::max(), z1 = x1;
  x0_ = z0_ = std::numeric_limits<float>::max();
  top_ = -std::numeric_limits<float>::max();
  for (const Box& b : boxes_) {
    x0_ = std::min(x0_, b.lo.x);
    z0_ = std::min(z0_, b.lo.z);
    x1 = std::max(x1, b.hi.x);
    z1 = std::max(z1, b.hi.z);
    top_ = std::max(top_, b.hi.y);
  }
  // Huge boxes (a ground plane) would fill every cell; keep the grid bounded.
  nx_ = std::clamp(static_cast<int>(std::ceil((x1 - x0_) / cell_)) + 1, 1, 512);
  nz_ = std::clamp(static_cast<int>(std::ceil((z1 - z0_) / cell_)) + 1, 1, 512);
  cells_.assign(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(nz_), {});
  for (std::size_t i = 0; i < boxes_.size(); ++i)
    visit(boxes_[i].lo, boxes_[i].hi,
          [&](std::vector<std::uint32_t>& cell) { cell.push_back(static_cast<std::uint32_t>(i)); });
  // One stamp per box; zero means not yet tested, as blocked() never uses 0 as a stamp.
  seen_.assign(boxes_.size(), 0);
}

template <class F>
void Occluders::visit(Vec3 lo, Vec3 hi, F f) const {
  // Positions beyond the grid fall into its edge cells. Filling and searching share this clamp, so
  // a box past the 512 cell limit is still found.
  auto cell = [this](float v, float origin, int n) {
    return std::clamp(static_cast<int>(std::floor((v - origin) / cell_)), 0, n - 1);
  };
  int ax = cell(lo.x, x0_, nx_), bx = cell(hi.x, x0_, nx_);
  int az = cell(lo.z, z0_, nz_), bz = cell(hi.z, z0_, nz_);
  for (int z = az; z <= bz; ++z)
    for (int x = ax; x <= bx; ++x)
      f(const_cast<std::vector<std::uint32_t>&>(
          cells_[static_cast<std::size_t>(z) * static_cast<std::size_t>(nx_) +
                 static_cast<std::size_t>(x)]));
}

bool Occluders::blocked(Vec3 from, Vec3 dir, float len) const {
  if (cells_.empty()) return false;
  Vec3 to = from + dir * len;
  Vec3 lo{std::min(from.x, to.x), std::min(from.y, to.y), std::min(from.z, to.z)};
  Vec3 hi{std::max(from.x, to.x), std::max(from.y, to.y), std::max(from.z, to.z)};
  // A fresh stamp per ray spares clearing seen_ each time, and stops a box that lies in several
  // cells from being tested twice. When the counter wraps, old stamps could match by chance, so
  // they are wiped.
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
  bool hit = false;
  visit(lo, hi, [&](const std::vector<std::uint32_t>& cell) {
    for (std::uint32_t i : cell) {
      if (hit || seen_[i] == stamp_) continue;
      seen_[i] = stamp_;
      const Box& b = boxes_[i];
      if (b.hi.x < lo.x || b.lo.x > hi.x || b.hi.y < lo.y || b.lo.y > hi.y || b.hi.z < lo.z ||
          b.lo.z > hi.z)
        continue;
      // Slabs in the box's own frame.
      Vec3 o = from - b.center;
      // The range is measured along `dir`, which must have length 1. Starting at 0 leaves out
      // boxes behind the start, but a ray that begins inside a box counts as blocked.
      float t0 = 0, t1 = len;
      bool miss = false;
      for (int a = 0; a < 3 && !miss; ++a) {
        float p = dot(o, b.axis[a]), d = dot(dir, b.axis[a]);
        // A ray parallel to these two faces never crosses them: it lies between them for its whole
        // length or misses the box.
        if (std::abs(d) < 1e-8f) {
          miss = std::abs(p) > b.half[a];
          continue;
        }
        // Entry and exit distances for this pair of faces. With half = 1, p = -3 and d = 1 they
        // are 2 and 4; the box is hit if the ranges of all three axes overlap.
        float ta = (-b.half[a] - p) / d, tb = (b.half[a] - p) / d;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        miss = t0 > t1;
      }
      hit = !miss;
    }
  });
  return hit;
}

// `skip` is a box's place in the order of adding, so a box can leave itself out. A point exactly
// on a face does not count as inside.
bool Occluders::inside(Vec3 p, std::size_t skip) const {
  if (cells_.empty()) return false;
  bool in = false;
  visit(p, p, [&](const std::vector<std::uint32_t>& cell) {
    for (std::uint32_t i : cell) {
      if (in || i == skip) continue;
      const Box& b = boxes_[i];
      Vec3 o = p - b.center;
      in = std::abs(dot(o, b.axis[0])) < b.half[0] && std::abs(dot(o, b.axis[1])) < b.half[1] &&
           std::abs(dot(o, b.axis[2])) < b.half[2];
    }
  });
  return in;
}

bool LightBake::sunlit(Vec3 p) const {
  // Far enough to clear everything that stands above the point.
  float climb = occ_.top() + 0.5f - p.y;
  if (climb <= 0) return true;
  // The slanted ray needs climb / sun_.y to gain the height: 4 up at sun_.y = 0.8 takes 5. The
  // floor of 0.05 limits it to 20 times the climb for a low sun.
  return !occ_.blocked(p, sun_, climb / std::max(sun_.y, 0.05f));
}

Received LightBake::at(Vec3 p, Vec3 n, bool crowding) const {
  Received r;
  // Lifted off the surface, so that the rays do not hit the very box the point lies on.
  Vec3 start = p + n * 0.03f;
  r.sun = dot(n, sun_) > 0 && sunlit(start) ? 255 : 0;

  // The sky: straight up and a few tilted rays, each as far as the top.
  Vec3 t = tangent_of(n), b = cross(n, t);
  const Vec3 ups[5] = {{0, 1, 0},
                       normalized(Vec3{0.6f, 0.8f, 0}),
                       normalized(Vec3{-0.6f, 0.8f, 0}),
                       normalized(Vec3{0, 0.8f, 0.6f}),
                       normalized(Vec3{0, 0.8f, -0.6f})};
  float open = 0;
  for (const Vec3& u : ups) {
    // Directions behind the surface are skipped but still counted in the division by 5. An open
    // wall facing +x loses one ray and gets 4 / 5, or 204.
    if (dot(u, n) < -0.2f) continue;
    float climb = occ_.top() + 0.5f - start.y;
    if (climb <= 0 || !occ_.blocked(start, u, climb / u.y)) open += 1;
  }
  r.sky = to_byte(open / 5);

  if (crowding) {
    // Short rays round the normal: corners and the feet of walls darken.
    float hits = 0, total = 0;
    for (int i = 0; i < 8; ++i) {
      float a = static_cast<float>(i) * 0.785398f;
      float tilt = i % 2 == 0 ? 0.5f : 0.85f;
      Vec3 d = normalized(n * (1 - tilt * 0.5f) + (t * std::cos(a) + b * std::sin(a)) * tilt);
      total += 1;
      if (occ_.blocked(start, d, 0.6f)) hits += 1;
    }
    // Four hits of eight give 1 - 0.325 = 0.675, or 172; even with eight hits 0.35 remains, so
    // corners do not go black.
    r.ao = to_byte(1 - 0.65f * hits / total);
  }

  Vec3 sum{};
  for (const Lamp& l : lamps_) {
    Vec3 to = l.at - start;
    float d = length(to);
    if (d >= l.range || d < 1e-4f) continue;
    Vec3 dir = to / d;
    float facing = dot(dir, n);
    if (facing <= 0) continue;
    // Stops 0.05 short of the lamp, so that something right at the lamp does not shade it.
    if (occ_.blocked(start, dir, d - 0.05f)) continue;
    float fall = 1 - d / l.range;
    // Squared falloff that reaches zero at the range: at half the range a lamp facing the surface
    // gives a quarter of its colour.
    sum += l.color * (facing * fall * fall);
  }
  // Stored at half strength, so a byte can hold light up to 2.0 before it is cut off; a sum of 1
  // becomes 128.
  for (int i = 0; i < 3; ++i) r.lamp[i] = to_byte(sum[i] * 0.5f);
  return r;
}

// A cheaper estimate for a whole object, which has no single normal: one ray for the sky, a fixed
// 0.7 in place of the facing angle, and `ao` left at its default. A covered object keeps 60 of 255
// sky, so it is not fully dark.
Received LightBake::at_object(Vec3 p) const {
  Received r;
  r.sun = sunlit(p) ? 255 : 0;
  float climb = occ_.top() + 0.5f - p.y;
  r.sky = climb <= 0 || !occ_.blocked(p, {0, 1, 0}, climb) ? 255 : 60;
  Vec3 sum{};
  for (const Lamp& l : lamps_) {
    float d = length(l.at - p);
    if (d >= l.range) continue;
    // The minimum distance avoids dividing by zero for a lamp at the point itself, which still
    // adds its light here.
    if (occ_.blocked(p, (l.at - p) / std::max(d, 1e-4f), d - 0.05f)) continue;
    float fall = 1 - d / l.range;
    sum += l.color * (0.7f * fall * fall);
  }
  for (int i = 0; i < 3; ++i) r.lamp[i] = to_byte(sum[i] * 0.5f);
  return r;
}

}  // namespace ph::render

#include "game/house/house_builder.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "game/house/house_objects.hpp"
#include "game/house/room_walls.hpp"

namespace ph::house {
namespace {
using nlohmann::json;

constexpr double kRadToDeg = 180 / std::numbers::pi;
constexpr double kDegToRad = 1 / kRadToDeg;
constexpr double kLiningSeam = 0.01;
// The trim drawn over the walls: skirting boards, door and window frames, the roof.
constexpr double kSkirtingHeight = 0.1, kSkirtingDepth = 0.02;
constexpr double kFrameWidth = 0.07, kFrameDepth = 0.02;
constexpr double kRoofPitch = 30, kRoofThickness = 0.16, kEaves = 0.45;
constexpr double kLeanPitch = 18;  // a wing's single slope
constexpr Rgba kTrimColor{236, 232, 222, 255};
constexpr Rgba kRoofColor{150, 72, 52, 255};
constexpr Rgba kRidgeColor{110, 52, 40, 255};
// The dressing: ceiling lights, curtains, pictures and rugs (seen only).
constexpr Rgba kFittingRim{190, 160, 90, 255};
constexpr Rgba kFittingGlow{255, 244, 214, 255};
constexpr Rgba kCurtainRail{120, 90, 60, 255};
constexpr Rgba kPictureFrame{96, 66, 40, 255};
constexpr double kCurtainWidth = 0.36, kCurtainDepth = 0.05;
constexpr double kPictureWidth = 0.7, kPictureHeight = 0.52;

Rgba scaled(const Rgba& c, double k) {
  auto f = [k](int v) { return std::clamp(static_cast<int>(std::lround(v * k)), 0, 255); };
  return {f(c[0]), f(c[1]), f(c[2]), c[3]};
}
const char* const kRoofMaterial = "roof tiles";

// Local +X of an object turned by `yaw` degrees about Y.
V3 right_of(double yaw) {
  return {std::cos(yaw * kDegToRad), 0, -std::sin(yaw * kDegToRad)};
}

// Where on the ground a side's coordinate pair (along the wall, across it) lies.
V3 on_wall(Side s, double along, double across, double y) {
  return runs_along_x(s) ? V3{along, y, across} : V3{across, y, along};
}

// A box standing in a wall: `along` the wall, `band` across it, from `bottom` to `top`.
V3 wall_center(Side s, const Span& along, const Span& band, double bottom, double top) {
  return on_wall(s, along.middle(), band.middle(), (bottom + top) / 2);
}
V3 wall_size(Side s, const Span& along, const Span& band, double bottom, double top) {
  return runs_along_x(s) ? V3{along.length(), top - bottom, band.length()}
                         : V3{band.length(), top - bottom, along.length()};
}

// Names "Base" for a single piece, else "Base 1", "Base 2", ...
std::string numbered(const std::string& base, std::size_t i, std::size_t count) {
  return count == 1 ? base : base + " " + std::to_string(i + 1);
}

class Parts {
 public:
  explicit Parts(V3 origin) : origin_(origin) {}
  void box(const std::string& name, V3 world_center, V3 size, const Rgba& color, V3 rotation = {},
           const std::string& material = {}) {
    list_.push_back(solid_box(name, world_center - origin_, size, color, rotation, material));
  }
  // Seen only: a renderer without a collider, so the rules never meet it.
  void trim(const std::string& name, V3 world_center, V3 size, const Rgba& color,
            const std::string& material = {}, V3 rotation = {}, const std::string& shape = "box") {
    json o = {{"name", name}, {"position", to_json(world_center - origin_)}};
    if (rotation.x != 0 || rotation.y != 0 || rotation.z != 0) o["rotation"] = to_json(rotation);
    json r = {{"type", "MeshRenderer"},
              {"shape", shape},
              {"color", to_json(color)},
              {"size", to_json(size)}};
    if (!material.empty()) r["material"] = material;
    o["components"] = json::array({std::move(r)});
    list_.push_back(std::move(o));
  }
  void add(json object, V3 world_position) {
    object["position"] = to_json(world_position - origin_);
    list_.push_back(std::move(object));
  }
  // Horizontal slabs over `rects`, from `bottom` to `top`.
  void slabs(const std::string& base, const std::vector<Rect>& rects, double bottom, double top,
             const Rgba& color, const std::string& material) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const Rect& r = rects[i];
      box(numbered(base, i, rects.size()), {r.x.middle(), (bottom + top) / 2, r.z.middle()},
          {r.x.length(), top - bottom, r.z.length()}, color, {}, material);
    }
  }
  json take() { return std::move(list_); }

 private:
  V3 origin_;
  json list_ = json::array();
};

std::vector<Rect> cut_holes(Rect rect, const std::vector<Rect>& holes) {
  std::vector<Rect> pieces = {rect};
  for (const Rect& h : holes) {
    std::vector<Rect> next;
    for (const Rect& p : pieces)
      for (const Rect& q : subtract(p, h)) next.push_back(q);
    pieces = std::move(next);
  }
  return pieces;
}

bool touches(const std::vector<Span>& stretches, double at) {
  for (const Span& s : stretches)
    if (s.lo - kEpsilon <= at && at <= s.hi + kEpsilon) return true;
  return false;
}

class Builder {
 public:
  explicit Builder(const Plan& plan) : p_(plan), t_(plan.wall_thickness) {}

  json build() {
    json out = json::array();
    for (const Room& r : p_.rooms) out.push_back(room(r));
    for (const Stairs& s : p_.stairs) out.push_back(stairs(s));
    for (const Area& a : p_.outside) out.push_back(area(a));
    if (json r = roof(); !r.is_null()) out.push_back(std::move(r));
    wing_roofs(out);
    return out;
  }

 private:
  json room(const Room& r) {
    const double y = p_.floor_y(r);
    const V3 origin{r.rect.x.middle(), y, r.rect.z.middle()};
    Parts parts(origin);
    std::vector<Rect> floor_holes, ceiling_holes;
    for (const Stairs& s : p_.stairs) {
      if (s.to == r.name) floor_holes.push_back(s.rect);
      if (s.from == r.name) ceiling_holes.push_back(s.rect);
    }
    // The slab between storeys: the lower room's ceiling under the upper room's floor.
    const double half = p_.slab / 2;
    parts.slabs(r.name + " floor", cut_holes(r.rect, floor_holes), y - half, y, r.floor_color,
                r.floor_material);
    parts.slabs(r.name + " ceiling", cut_holes(r.rect, ceiling_holes), y + p_.ceiling_height,
                y + p_.ceiling_height + half, p_.ceiling_color, p_.ceiling_material);
    for (Side s : kSides) walls(r, s, y, parts);
    for (const Door& d : p_.doors)
      if (d.swing && d.from == r.name) door(d, y, parts);
    for (const Window& w : p_.windows)
      if (w.room == r.name) {
        window(w, r, y, parts);
        window_frame(w, r, y, parts);
      }
    for (const Door& d : p_.doors)
      if (d.from == r.name) door_frame(d, y, parts);
    dress(r, origin, parts);
    return {{"name", r.name},
            {"position", to_json(origin)},
            {"components", lamps(r)},
            {"children", parts.take()}};
  }

  // Where a room's lamps hang, local to the room's object.
  std::vector<V3> lamp_spots(const Room& r) const {
    const bool long_x = r.rect.x.length() >= r.rect.z.length();
    const double length = long_x ? r.rect.x.length() : r.rect.z.length();
    const auto n = static_cast<int>(std::ceil(length / 7));
    std::vector<V3> out;
    for (int i = 0; i < n; ++i) {
      double along = length * ((i + 0.5) / n - 0.5);
      out.push_back({long_x ? along : 0, p_.ceiling_height - 0.35, long_x ? 0 : along});
    }
    return out;
  }

  // What makes a room read at a glance: a light fitting on the ceiling over
  // each lamp, curtains at the windows, pictures and a rug where the plan
  // asks for them. All of it is seen only.
  void dress(const Room& r, const V3& origin, Parts& parts) {
    const double y = origin.y, ceiling = y + p_.ceiling_height;
    int n = 0;
    for (const V3& at : lamp_spots(r)) {
      const std::string k = " light " + std::to_string(++n);
      // Flush with the ceiling, well above the lamp, so the lamp still lights
      // the ceiling round it.
      parts.trim(r.name + k + " rim", {origin.x + at.x, ceiling - 0.015, origin.z + at.z},
                 {0.46, 0.03, 0.46}, kFittingRim, "metal", {}, "cylinder");
      parts.trim(r.name + k + " shade", {origin.x + at.x, ceiling - 0.065, origin.z + at.z},
                 {0.38, 0.08, 0.38}, kFittingGlow, {}, {}, "cylinder");
    }
    if (r.curtains)
      for (std::size_t i = 0; i < p_.windows.size(); ++i)
        if (p_.windows[i].room == r.name) curtains(r, p_.windows[i], i, *r.curtains, parts);
    pictures(r, y, parts);
    if (r.rug) {
      const double rx = std::min(r.rect.x.length() * 0.55, 3.4);
      const double rz = std::min(r.rect.z.length() * 0.55, 3.4);
      const V3 c{r.rect.x.middle(), y, r.rect.z.middle()};
      parts.trim(r.name + " rug", c + V3{0, 0.006, 0}, {rx, 0.01, rz}, scaled(*r.rug, 0.7),
                 "carpet");
      parts.trim(r.name + " rug middle", c + V3{0, 0.008, 0}, {rx - 0.24, 0.01, rz - 0.24}, *r.rug,
                 "carpet");
    }
  }

  // Into the room from the lining of side `s`.
  double inward(Side s) const { return s == Side::south || s == Side::west ? 1 : -1; }

  void curtains(const Room& r, const Window& w, std::size_t index, const Rgba& color,
                Parts& parts) {
    const double y = p_.floor_y(r);
    const double face = side_line(r.rect, w.side) + inward(w.side) * (t_ + kCurtainDepth);
    const double top = y + p_.window_top + 0.18, bottom = y + p_.window_sill - 0.15;
    const std::string base = r.name + " " + w.name + " " + std::to_string(index + 1) + " curtain";
    const double rail_len = w.width + 2 * kCurtainWidth + 0.1;
    const V3 rail_size = runs_along_x(w.side) ? V3{rail_len, 0.03, 0.03} : V3{0.03, 0.03, rail_len};
    parts.trim(base + " rail", on_wall(w.side, w.at, face, top + 0.02), rail_size, kCurtainRail,
               "wood");
    for (int side = 0; side < 2; ++side) {
      const double sign = side == 0 ? -1 : 1;
      const double centre = w.at + sign * (w.width / 2 + kCurtainWidth / 2 - 0.08);
      // Three folds, each a little in or out of the others.
      for (int f = 0; f < 3; ++f) {
        const double fold = kCurtainWidth / 3;
        const double along = centre + (f - 1) * fold;
        const double depth = face + inward(w.side) * (f == 1 ? 0.015 : -0.005);
        V3 size = runs_along_x(w.side) ? V3{fold + 0.02, top - bottom, kCurtainDepth}
                                       : V3{kCurtainDepth, top - bottom, fold + 0.02};
        parts.trim(base + " " + std::to_string(side + 1) + " fold " + std::to_string(f + 1),
                   on_wall(w.side, along, depth, (top + bottom) / 2), size,
                   scaled(color, f == 1 ? 1.0 : 0.88), "fabric");
      }
    }
  }

  // Framed pictures on the walls that have the longest stretches without a
  // door or window, one for each colour in the plan.
  void pictures(const Room& r, double y, Parts& parts) {
    if (r.pictures.empty()) return;
    struct Spot {
      Side side;
      Span free;
    };
    std::vector<Spot> spots;
    for (Side s : kSides) {
      Span along = side_span(r.rect, s);
      along = {along.lo + t_ + 0.5, along.hi - t_ - 0.5};
      if (along.length() <= 0) continue;
      std::vector<Span> holes;
      for (const Opening& o : openings(p_, r, s))
        holes.push_back({o.along.lo - 0.3, o.along.hi + 0.3});
      Span best{0, 0};
      for (const Span& piece : subtract(along, holes))
        if (piece.length() > best.length()) best = piece;
      if (best.length() >= kPictureWidth + 0.3) spots.push_back({s, best});
    }
    std::stable_sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) {
      return a.free.length() > b.free.length();
    });
    for (std::size_t i = 0; i < r.pictures.size() && i < spots.size(); ++i) {
      const Spot& sp = spots[i];
      const double wall = side_line(r.rect, sp.side) + inward(sp.side) * t_;
      const double cy = y + 1.7;
      const bool along_x = runs_along_x(sp.side);
      auto flat = [&](double w, double h, double d) { return along_x ? V3{w, h, d} : V3{d, h, w}; };
      const std::string base = r.name + " picture " + std::to_string(i + 1);
      const Rgba& c = r.pictures[i];
      const double at = sp.free.middle();
      parts.trim(base + " frame", on_wall(sp.side, at, wall + inward(sp.side) * 0.015, cy),
                 flat(kPictureWidth, kPictureHeight, 0.03), kPictureFrame, "wood");
      parts.trim(base, on_wall(sp.side, at, wall + inward(sp.side) * 0.032, cy),
                 flat(kPictureWidth - 0.1, kPictureHeight - 0.1, 0.005), c);
      // A low hill and a sun: enough to read as a painting from across the room.
      parts.trim(base + " hill", on_wall(sp.side, at, wall + inward(sp.side) * 0.036, cy - 0.09),
                 flat(kPictureWidth - 0.1, 0.14, 0.004), scaled(c, 0.6));
      parts.trim(base + " sun",
                 on_wall(sp.side, at + 0.14, wall + inward(sp.side) * 0.036, cy + 0.08),
                 {0.09, 0.004, 0.09}, {250, 236, 170, 255}, {},
                 along_x ? V3{90, 0, 0} : V3{0, 0, 90}, "cylinder");
    }
  }

  // Warm lamps under the ceiling, one for every 7 m of a long room, for the
  // windowed picture only.
  json lamps(const Room& r) const {
    const double range =
        std::clamp(std::min(r.rect.x.length(), r.rect.z.length()) * 0.6 + 3.5, 4.5, 7.0);
    json out = json::array();
    for (const V3& at : lamp_spots(r)) {
      out.push_back({{"type", "Light"},
                     {"offset", to_json(at)},
                     {"range", std::round(range * 10) / 10},
                     {"intensity", 1.4}});
    }
    return out;
  }

  // The room's own lining inside its rectangle and, where the side faces
  // outside, the facade just beyond it; both cut around the same openings.
  void walls(const Room& r, Side s, double y, Parts& parts) {
    const Rect& b = r.rect;
    const double line = side_line(b, s);
    const bool low = s == Side::south || s == Side::west;
    const Span lining_band = low ? Span{line, line + t_} : Span{line - t_, line};
    const Span facade_band = low ? Span{line - t_, line} : Span{line, line + t_};
    // Walls along x run the full width; walls along z fit between them.
    Span along = runs_along_x(s) ? b.x : Span{b.z.lo + t_, b.z.hi - t_};
    auto holes = openings(p_, r, s);
    const double h = p_.wall_height();
    const std::string side = side_name(s);

    // The lining stops a centimetre inside the slab above, so its top never
    // shares a plane with the upper room's floor (the two flicker in a picture).
    auto pieces = cut_wall(along, h - kLiningSeam, holes);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const WallPiece& w = pieces[i];
      parts.box(r.name + " wall " + side + " " + std::to_string(i + 1),
                wall_center(s, w.along, lining_band, y + w.bottom, y + w.top),
                wall_size(s, w.along, lining_band, w.bottom, w.top), r.wall_color, {},
                r.wall_material);
      // A skirting board along the foot of the lining, standing out of it into the room.
      if (w.bottom < kEpsilon && w.along.length() > 0.15) {
        const Span board = low ? Span{line + t_, line + t_ + kSkirtingDepth}
                               : Span{line - t_ - kSkirtingDepth, line - t_};
        parts.trim(r.name + " skirting " + side + " " + std::to_string(i + 1),
                   wall_center(s, w.along, board, y, y + kSkirtingHeight),
                   wall_size(s, w.along, board, 0, kSkirtingHeight), kTrimColor);
      }
    }

    std::size_t n = 0;
    for (Span stretch : outside_stretches(p_, r, s)) {
      if (runs_along_x(s)) {
        // Close the corner where the neighbouring side faces outside too.
        if (std::abs(stretch.lo - b.x.lo) < kEpsilon &&
            touches(outside_stretches(p_, r, Side::west), line))
          stretch.lo -= t_;
        if (std::abs(stretch.hi - b.x.hi) < kEpsilon &&
            touches(outside_stretches(p_, r, Side::east), line))
          stretch.hi += t_;
      }
      for (const WallPiece& w : cut_wall(stretch, h, holes))
        parts.box(r.name + " facade " + side + " " + std::to_string(++n),
                  wall_center(s, w.along, facade_band, y + w.bottom, y + w.top),
                  wall_size(s, w.along, facade_band, w.bottom, w.top), p_.facade_color, {},
                  p_.facade_material);
    }
  }

  void door(const Door& d, double y, Parts& parts) {
    auto c = contact(*p_.place(d.from), *p_.place(d.to));
    if (!c) return;  // refused by check_plan
    const double line = side_line(*p_.place(d.from), c->side);
    const double yaw = yaw_towards(opposite(c->side));  // swings into `from`
    V3 hinge = on_wall(c->side, d.at, line, y) - right_of(yaw) * (d.width / 2);
    parts.add(door_leaf(yaw, d.width, p_.door_height, p_.door_color, p_.door_material), hinge);
  }

  void window(const Window& w, const Room& r, double y, Parts& parts) {
    const double yaw = yaw_towards(w.side);  // opens outwards
    V3 hinge = on_wall(w.side, w.at, side_line(r.rect, w.side), y + p_.window_sill) -
               right_of(yaw) * (w.width / 2);
    parts.add(window_pane(w.name, yaw, w.width, p_.window_top - p_.window_sill, p_.window_color),
              hinge);
  }

  // Posts and a head round the opening, standing a little proud of both faces.
  void opening_frame(const std::string& base, Side side, double line, Span along, double bottom,
                     double top, bool sill, Parts& parts) {
    const double w = kFrameWidth;
    const Span band{line - t_ - kFrameDepth, line + t_ + kFrameDepth};
    const Span posts[] = {{along.lo - w, along.lo}, {along.hi, along.hi + w}};
    for (std::size_t i = 0; i < 2; ++i)
      parts.trim(base + " post " + std::to_string(i + 1),
                 wall_center(side, posts[i], band, bottom, top + w),
                 wall_size(side, posts[i], band, bottom, top + w), kTrimColor);
    const Span head{along.lo - w, along.hi + w};
    parts.trim(base + " head", wall_center(side, head, band, top, top + w),
               wall_size(side, head, band, top, top + w), kTrimColor);
    if (!sill) return;
    const Span ledge{line - t_ - 3 * kFrameDepth, line + t_ + 3 * kFrameDepth};
    parts.trim(base + " sill", wall_center(side, head, ledge, bottom - w, bottom),
               wall_size(side, head, ledge, bottom - w, bottom), kTrimColor);
  }

  void door_frame(const Door& d, double y, Parts& parts) {
    auto c = contact(*p_.place(d.from), *p_.place(d.to));
    if (!c) return;
    const double line = side_line(*p_.place(d.from), c->side);
    const Span along{d.at - d.width / 2, d.at + d.width / 2};
    opening_frame(d.from + " to " + d.to + " door frame", c->side, line, along, y,
                  y + p_.door_height, false, parts);
  }

  void window_frame(const Window& w, const Room& r, double y, Parts& parts) {
    const Span along{w.at - w.width / 2, w.at + w.width / 2};
    opening_frame(r.name + " " + w.name + " frame", w.side, side_line(r.rect, w.side), along,
                  y + p_.window_sill, y + p_.window_top, true, parts);
  }

  // A pitched roof over the top storey: two tiled slopes meeting at a ridge
  // along the longer side, overhanging the walls, with the gable ends
  // stepped in the facade's colour.
  json roof() {
    double top = -1e9;
    for (const Room& r : p_.rooms) top = std::max(top, p_.floor_y(r) + p_.wall_height());
    bool any = false;
    Rect box{};
    for (const Room& r : p_.rooms) {
      if (p_.floor_y(r) + p_.wall_height() < top - kEpsilon) continue;
      if (!any) box = r.rect;
      box.x = {std::min(box.x.lo, r.rect.x.lo), std::max(box.x.hi, r.rect.x.hi)};
      box.z = {std::min(box.z.lo, r.rect.z.lo), std::max(box.z.hi, r.rect.z.hi)};
      any = true;
    }
    if (!any) return nullptr;
    return gable_roof("Roof", box, top);
  }

  // Lower rooms with nothing over them (a one-storey wing) get a roof of
  // their own: a single slope falling away from the taller part of the
  // house where they lean on it, else a gabled one like the house's.
  void wing_roofs(json& out) {
    double top = -1e9;
    for (const Room& r : p_.rooms) top = std::max(top, p_.floor_y(r) + p_.wall_height());
    for (const Room& r : p_.rooms) {
      const double y = p_.floor_y(r);
      if (y + p_.wall_height() >= top - kEpsilon) continue;
      bool covered = false;
      std::optional<Side> leans;
      for (const Room& q : p_.rooms) {
        if (p_.floor_y(q) <= y + kEpsilon) continue;
        if (overlaps(q.rect, r.rect)) covered = true;
        for (Side s : kSides) {
          if (std::abs(side_line(q.rect, opposite(s)) - side_line(r.rect, s)) > kEpsilon) continue;
          auto shared = overlap(side_span(q.rect, opposite(s)), side_span(r.rect, s));
          if (shared && shared->length() > kEpsilon && !leans) leans = s;
        }
      }
      if (covered) continue;
      const std::string name = r.name + " roof";
      out.push_back(leans ? lean_to_roof(name, r.rect, y + p_.wall_height(), *leans)
                          : gable_roof(name, r.rect, y + p_.wall_height()));
    }
  }

  json gable_roof(const std::string& name, Rect box, double top) {
    box.x = {box.x.lo - t_, box.x.hi + t_};
    box.z = {box.z.lo - t_, box.z.hi + t_};
    const bool ridge_x = box.x.length() >= box.z.length();
    const double length = ridge_x ? box.x.length() : box.z.length();
    const double width = ridge_x ? box.z.length() : box.x.length();
    const double rise = std::min(width / 2 * std::tan(kRoofPitch * kDegToRad), 3.0);
    const double pitch = std::atan2(rise, width / 2) * kRadToDeg;
    const double slope = std::hypot(width / 2, rise) + kEaves;
    const V3 origin{box.x.middle(), top, box.z.middle()};
    Parts parts(origin);
    const Rgba tile = kRoofColor;
    for (int side = 0; side < 2; ++side) {
      // Each slope's middle sits halfway down it, a half thickness above the wall line.
      const double sign = side == 0 ? -1 : 1;
      const double out = slope / 2 * std::cos(pitch * kDegToRad) * sign;
      const double up = rise / 2 + kRoofThickness / 2 / std::cos(pitch * kDegToRad) -
                        kEaves / 2 * std::sin(pitch * kDegToRad);
      V3 at =
          ridge_x ? V3{origin.x, top + up, origin.z + out} : V3{origin.x + out, top + up, origin.z};
      // The slope's box lies flat and tips down towards its own side.
      V3 size_flat{ridge_x ? length + 2 * kEaves : slope, kRoofThickness,
                   ridge_x ? slope : length + 2 * kEaves};
      V3 rotation = ridge_x ? V3{-sign * pitch, 0, 0} : V3{0, 0, -sign * pitch};
      parts.trim(name + " slope " + (side == 0 ? "1" : "2"), at, size_flat, tile, kRoofMaterial,
                 rotation);
    }
    parts.trim(name + " ridge", {origin.x, top + rise + kRoofThickness, origin.z},
               ridge_x ? V3{length + 2 * kEaves, 0.14, 0.2} : V3{0.2, 0.14, length + 2 * kEaves},
               kRidgeColor);
    // Gable ends: steps narrowing to the ridge.
    const int steps = std::max(1, static_cast<int>(std::ceil(rise / 0.25)));
    for (int end = 0; end < 2; ++end) {
      const double at_end = ridge_x ? (end == 0 ? box.x.lo + t_ / 2 : box.x.hi - t_ / 2)
                                    : (end == 0 ? box.z.lo + t_ / 2 : box.z.hi - t_ / 2);
      for (int i = 0; i < steps; ++i) {
        const double y0 = rise * i / steps, y1 = rise * (i + 1) / steps;
        const double half = (width / 2) * (1 - (i + 0.5) / steps);
        const double across = ridge_x ? origin.z : origin.x;
        V3 c = ridge_x ? V3{at_end, top + (y0 + y1) / 2, across}
                       : V3{across, top + (y0 + y1) / 2, at_end};
        V3 sz = ridge_x ? V3{t_, y1 - y0, 2 * half} : V3{2 * half, y1 - y0, t_};
        parts.trim(name + " gable " + std::to_string(end + 1) + " " + std::to_string(i + 1), c, sz,
                   p_.facade_color, p_.facade_material);
      }
    }
    return {{"name", name}, {"position", to_json(origin)}, {"children", parts.take()}};
  }

  // One slope from the wall on `high` (where the wing meets the taller
  // house) down across the wing, overhanging its far wall.
  json lean_to_roof(const std::string& name, Rect box, double top, Side high) {
    box.x = {box.x.lo - t_, box.x.hi + t_};
    box.z = {box.z.lo - t_, box.z.hi + t_};
    const bool across_x = !runs_along_x(high);  // a west or east wall: the slope runs along x
    const double hi_at = side_line(box, high), lo_at = side_line(box, opposite(high));
    const double dir = lo_at > hi_at ? 1 : -1;
    const double width = std::abs(lo_at - hi_at);
    const Span along = across_x ? box.z : box.x;
    const double rise = std::min(width * std::tan(kLeanPitch * kDegToRad), 2.0);
    const double pitch = std::atan2(rise, width);
    const double run = width + kEaves;
    const double centre = hi_at + dir * run / 2;
    const double drop = rise * (run / 2) / width;  // below the high edge at the centre
    const double lift = kRoofThickness / 2 / std::cos(pitch);
    const V3 origin{box.x.middle(), top, box.z.middle()};
    Parts parts(origin);
    const double deg = -dir * pitch * kRadToDeg;
    const V3 at = across_x ? V3{centre, top + rise - drop + lift, along.middle()}
                           : V3{along.middle(), top + rise - drop + lift, centre};
    const double slope = run / std::cos(pitch);
    parts.trim(name + " slope", at,
               across_x ? V3{slope, kRoofThickness, along.length() + 2 * kEaves}
                        : V3{along.length() + 2 * kEaves, kRoofThickness, slope},
               kRoofColor, kRoofMaterial, across_x ? V3{0, 0, deg} : V3{deg, 0, 0});
    // The two open ends, stepped down in the facade's colour.
    const int steps = std::max(1, static_cast<int>(std::ceil(rise / 0.25)));
    for (int end = 0; end < 2; ++end) {
      const double at_end = end == 0 ? along.lo + t_ / 2 : along.hi - t_ / 2;
      for (int i = 0; i < steps; ++i) {
        const double y0 = rise * i / steps, y1 = rise * (i + 1) / steps;
        const double reach = width * (1 - (i + 0.5) / steps);
        const double mid = hi_at + dir * reach / 2;
        V3 c =
            across_x ? V3{mid, top + (y0 + y1) / 2, at_end} : V3{at_end, top + (y0 + y1) / 2, mid};
        V3 sz = across_x ? V3{reach, y1 - y0, t_} : V3{t_, y1 - y0, reach};
        parts.trim(name + " gable " + std::to_string(end + 1) + " " + std::to_string(i + 1), c, sz,
                   p_.facade_color, p_.facade_material);
      }
    }
    return {{"name", name}, {"position", to_json(origin)}, {"children", parts.take()}};
  }

  json stairs(const Stairs& s) {
    const Room& below = *p_.room(s.from);
    const Room& above = *p_.room(s.to);
    const double y0 = p_.floor_y(below);
    const double y1 = p_.floor_y(above);
    const V3 origin{s.rect.x.middle(), y0, s.rect.z.middle()};
    Parts parts(origin);

    // One box tilted up towards `rises_towards`, its top face meeting the
    // lower floor at one end and the upper floor at the other.
    const bool along_z = runs_along_x(s.rises_towards);  // north/south rise along z
    const double run = along_z ? s.rect.z.length() : s.rect.x.length();
    const double across = along_z ? s.rect.x.length() : s.rect.z.length();
    const double rise = y1 - y0;
    const double pitch = std::atan2(rise, run);
    const double yaw = yaw_towards(s.rises_towards);
    const double psi = yaw * kDegToRad;
    const V3 top_middle{s.rect.x.middle(), (y0 + y1) / 2, s.rect.z.middle()};
    const V3 up{-std::sin(pitch) * std::sin(psi), std::cos(pitch),
                -std::sin(pitch) * std::cos(psi)};
    parts.box(s.name + " ramp", top_middle - up * (s.thickness / 2),
              {across, s.thickness, std::hypot(run, rise)}, s.color, {-pitch * kRadToDeg, yaw, 0},
              s.material);

    // Rails round the hole upstairs, except where one arrives and against walls.
    for (Side side : kSides) {
      if (side == s.rises_towards) continue;
      const double line = side_line(s.rect, side);
      if (std::abs(line - side_line(above.rect, side)) < kEpsilon) continue;
      const bool low = side == Side::south || side == Side::west;
      const Span band = low ? Span{line - t_, line} : Span{line, line + t_};
      Span along = side_span(s.rect, side);
      Span room_along = side_span(above.rect, side);
      along = {std::max(along.lo - t_, room_along.lo), std::min(along.hi + t_, room_along.hi)};
      parts.box(s.name + " rail " + side_name(side),
                wall_center(side, along, band, y1, y1 + s.rail_height),
                wall_size(side, along, band, 0, s.rail_height), s.rail_color, {}, s.rail_material);
    }
    return {{"name", s.name}, {"position", to_json(origin)}, {"children", parts.take()}};
  }

  json area(const Area& a) {
    const V3 origin{a.rect.x.middle(), 0, a.rect.z.middle()};
    Parts parts(origin);
    parts.slabs(a.name + " ground", {a.rect}, -p_.slab / 2, 0, a.color, a.material);
    for (const GardenWall& w : p_.garden_walls)
      if (w.area == a.name) garden_wall(w, a, parts);
    for (const Door& d : p_.doors)
      if (d.swing && d.from == a.name) door(d, 0, parts);
    for (const Door& d : p_.doors)
      if (d.from == a.name) door_frame(d, 0, parts);
    return {{"name", a.name}, {"position", to_json(origin)}, {"children", parts.take()}};
  }

  void garden_wall(const GardenWall& w, const Area& a, Parts& parts) {
    const bool along_x = w.along_x();
    const Side s = along_x ? Side::south : Side::west;  // only its direction matters here
    const double line = along_x ? w.from_z : w.from_x;
    const Span band{line - w.thickness / 2, line + w.thickness / 2};
    std::vector<Span> holes;
    if (w.gate) holes.push_back(*w.gate);
    auto pieces = subtract(w.along(), holes);
    for (std::size_t i = 0; i < pieces.size(); ++i)
      parts.box(numbered(w.name, i, pieces.size()), wall_center(s, pieces[i], band, 0, w.height),
                wall_size(s, pieces[i], band, 0, w.height), w.color, {}, w.material);
    if (!w.gate) return;

    const double post = std::max(0.4, w.thickness + 0.1);
    const Span post_band{line - post / 2, line + post / 2};
    const Span posts[] = {{w.gate->lo - post, w.gate->lo}, {w.gate->hi, w.gate->hi + post}};
    for (std::size_t i = 0; i < 2; ++i)
      parts.box(w.name + " gate post " + std::to_string(i + 1),
                wall_center(s, posts[i], post_band, 0, w.height + 0.3),
                wall_size(s, posts[i], post_band, 0, w.height + 0.3), w.color, {}, w.material);
    // The gate opens into the place that owns the wall.
    const double inside = along_x ? a.rect.z.middle() : a.rect.x.middle();
    const Side towards = along_x ? (inside > line ? Side::north : Side::south)
                                 : (inside > line ? Side::east : Side::west);
    parts.add(main_gate(yaw_towards(towards), w.gate->length(), w.height, w.thickness,
                        p_.gate_color, p_.gate_material),
              on_wall(s, w.gate->middle(), line, 0));
  }

  const Plan& p_;
  const double t_;
};

}  // namespace

json build_house(const Plan& plan) {
  return Builder(plan).build();
}

}  // namespace ph::house

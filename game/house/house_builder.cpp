#include "game/house/house_builder.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/house/house_objects.hpp"
#include "game/house/room_walls.hpp"

namespace ph::house {
namespace {
using nlohmann::json;

constexpr double kRadToDeg = 180 / std::numbers::pi;
constexpr double kDegToRad = 1 / kRadToDeg;
constexpr double kLiningSeam = 0.01;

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
      if (w.room == r.name) window(w, r, y, parts);
    return {{"name", r.name},
            {"position", to_json(origin)},
            {"components", lamps(r)},
            {"children", parts.take()}};
  }

  // Warm lamps under the ceiling, one for every 7 m of a long room, for the
  // windowed picture only.
  json lamps(const Room& r) const {
    const bool long_x = r.rect.x.length() >= r.rect.z.length();
    const double length = long_x ? r.rect.x.length() : r.rect.z.length();
    const auto n = static_cast<int>(std::ceil(length / 7));
    const double range =
        std::clamp(std::min(r.rect.x.length(), r.rect.z.length()) * 0.6 + 3.5, 4.5, 7.0);
    json out = json::array();
    for (int i = 0; i < n; ++i) {
      double along = length * ((i + 0.5) / n - 0.5);
      V3 at{long_x ? along : 0, p_.ceiling_height - 0.35, long_x ? 0 : along};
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

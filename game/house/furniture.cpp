/*
 * Turns a JSON description of one piece of furniture into a JSON scene object assembled from
 * simple shapes. build_furniture checks the description into a Request, looks up the builder for
 * its kind and runs it on a Layout, which collects the parts and finally writes out the object.
 * Builders think in width, height and depth as seen from the piece's front, and the Layout alone
 * turns that into x and z. A builder has to call main once, because that renderer goes on the
 * object itself, beside the one box collider; other parts become children with a renderer and no
 * collider.
 */
#include "game/house/furniture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "game/house/house_objects.hpp"

namespace ph::house {
namespace {
using nlohmann::json;

// Scales red, green and blue and keeps alpha. Rounding and clamping hold the result in 0-255: 200
// at 0.85 gives 170, while 240 at 1.15 would be 276 and stops at 255.
Rgba shade(const Rgba& c, double k) {
  auto f = [k](int v) { return std::clamp(static_cast<int>(std::lround(v * k)), 0, 255); };
  return {f(c[0]), f(c[1]), f(c[2]), c[3]};
}

constexpr double kMaxSize = 12;  // metres along any side
constexpr Rgba kHandle{200, 200, 205, 255};
constexpr Rgba kBlack{28, 28, 32, 255};
constexpr Rgba kWhite{240, 240, 236, 255};
constexpr Rgba kSteel{175, 178, 184, 255};
// Book spines and jar lids, picked in turn.
constexpr Rgba kSpines[] = {{150, 40, 40, 255},  {40, 70, 130, 255},  {60, 110, 60, 255},
                            {200, 170, 90, 255}, {110, 60, 110, 255}, {210, 210, 200, 255},
                            {90, 60, 40, 255},   {180, 100, 50, 255}};

// The checked form of one description. Position is the foot centre, and size is measured along the
// x, y and z axes whatever the facing, so Layout decides which side is the width.
struct Request {
  std::string kind, name, label, material;
  V3 position, size;
  Rgba color{}, accent{};
  Side facing = Side::south;
  std::set<std::string> with;
  nlohmann::json parts = nlohmann::json::array();  // more children, as the file gives them
};

// Lays parts out in the piece's own frame: u across its front (width W),
// y up, v towards its front (depth D), origin at the foot centre.
class Layout {
 public:
  // Keeps a reference, so the Request must be complete before this runs and must outlive the
  // Layout. For a piece of size [0.6, 0.9, 2] facing east, the width W is 2 and the depth D is
  // 0.6; facing south they swap.
  explicit Layout(const Request& r) : r_(r) {
    along_z_ = runs_along_x(r.facing);  // a front to north or south looks along z
    v_sign_ = r.facing == Side::north || r.facing == Side::east ? 1 : -1;
    W = along_z_ ? r.size.x : r.size.z;
    D = along_z_ ? r.size.z : r.size.x;
    H = r.size.y;
  }
  double W = 0, D = 0, H = 0;

  // A part centred at (u, y, v) of size (su, sy, sv).
  void part(const std::string& what, double u, double y, double v, double su, double sy, double sv,
            const Rgba& color, const std::string& shape = "box", const std::string& material = {}) {
    // Child positions are relative to the piece's foot centre, and the piece's name leads the
    // part's name.
    json o = {{"name", r_.name + " " + what}, {"position", to_json(at(u, y, v))}};
    json m = {{"type", "MeshRenderer"},
              {"shape", shape},
              {"size", to_json(extent(su, sy, sv))},
              {"color", to_json(color)}};
    // The key is left out altogether when no material was given, here and in main.
    if (!material.empty()) m["material"] = material;
    o["components"] = json::array({std::move(m)});
    parts_.push_back(std::move(o));
  }
  // The piece's own labelled renderer: its main part, whose top is the
  // piece's top so the label floats over it.
  void main(double u, double y, double v, double su, double sy, double sv,
            const std::string& shape = "box") {
    // Stored apart from the parts, since it becomes a component of the piece's own object. With no
    // child position to carry its place, it uses an offset instead.
    main_ = {{"type", "MeshRenderer"},
             {"shape", shape},
             {"size", to_json(extent(su, sy, sv))},
             {"offset", to_json(at(u, y, v))},
             {"color", to_json(r_.color)},
             {"label", r_.label}};
    if (!r_.material.empty()) main_["material"] = r_.material;
  }

  // Appended exactly as given, without passing through at(), so these positions stay in x, y, z
  // and do not turn with the facing.
  void extra(const json& objects) {
    for (const json& o : objects) parts_.push_back(o);
  }

  // The collider is the requested size, raised by half its height because the origin is at the
  // foot. Whatever a builder places beyond that box, such as chairs or a mirror above a desk, has
  // no collision.
  json object() const {
    json collider = {{"type", "BoxCollider"},
                     {"size", to_json(r_.size)},
                     {"center", to_json(V3{0, r_.size.y / 2, 0})}};
    json o = {{"name", r_.name},
              {"position", to_json(r_.position)},
              {"components", json::array({main_, std::move(collider)})}};
    if (!parts_.empty()) o["children"] = parts_;
    return o;
  }

 private:
  // For a front to the south the sign is -1, so (u, v) = (0.5, 0.3) lands at x 0.5, z -0.3. For a
  // front to the east the axes trade places and the same point lands at x 0.3, z 0.5.
  V3 at(double u, double y, double v) const {
    double s = v_sign_;
    // u runs to the right of someone facing the piece's front.
    return along_z_ ? V3{-u * s, y, v * s} : V3{v * s, y, u * s};
  }
  // Sizes carry no direction, so width and depth trade places for east and west but never change
  // sign.
  V3 extent(double su, double sy, double sv) const {
    return along_z_ ? V3{su, sy, sv} : V3{sv, sy, su};
  }

  const Request& r_;
  bool along_z_ = true;
  double v_sign_ = -1;
  json main_;
  json parts_ = json::array();
};

using Builder = std::function<void(const Request&, Layout&)>;

// Four legs from the floor up to `top`. The inset runs from the edge to the leg's centre, so with
// width 1.6 and inset 0.07 the legs stand at u -0.73 and 0.73.
void legs(const Request& r, Layout& l, double top, double thick, double inset,
          const std::string& shape = "box") {
  int n = 0;
  for (double su : {-1.0, 1.0})
    for (double sv : {-1.0, 1.0})
      l.part("leg " + std::to_string(++n), su * (l.W / 2 - inset), top / 2, sv * (l.D / 2 - inset),
             thick, top, thick, shade(r.color, 0.85), shape, r.material);
}

void chair(const Request& r, Layout& l, const std::string& which, double u, double v, double turn) {
  // A chair beside the table, its back away from it; visual only, so it
  // stands just off the table's box where no one needs to walk.
  const double seat = 0.45, w = 0.42;
  const Rgba c = shade(r.color, 0.9);
  l.part("chair " + which + " seat", u, seat - 0.02, v, w, 0.04, w, c, "box", r.material);
  for (double su : {-1.0, 1.0})
    for (double sv : {-1.0, 1.0})
      l.part("chair " + which + " leg", u + su * (w / 2 - 0.03), (seat - 0.04) / 2,
             v + sv * (w / 2 - 0.03), 0.035, seat - 0.04, 0.035, c, "box", r.material);
  // A turn beyond 0.5 either way puts the back on the u side given by its sign. With the 0 passed
  // by the table and the desk, the back goes on the side away from the piece: a seat centred at v
  // 0.8 gets its back at 0.99.
  const double bu = std::abs(turn) > 0.5 ? u + turn * (w / 2 - 0.02) : u;
  const double bv = std::abs(turn) > 0.5 ? v : v + (v > 0 ? 1 : -1) * (w / 2 - 0.02);
  const bool across = std::abs(turn) <= 0.5;
  l.part("chair " + which + " back", bu, seat + 0.25, bv, across ? w : 0.04, 0.42,
         across ? 0.04 : w, c, "box", r.material);
}

void table(const Request& r, Layout& l) {
  // Low tables get a thinner top: under 0.3 m of height it is a sixth of the height, for example
  // 0.04 at 0.24.
  const double t = std::min(0.05, l.H / 6);
  l.main(0, l.H - t / 2, 0, l.W, t, l.D);
  legs(r, l, l.H - t, 0.06, 0.07);
  l.part("apron", 0, l.H - t - 0.05, 0, l.W - 0.1, 0.08, l.D - 0.1, shade(r.color, 0.8), "box",
         r.material);
  if (r.with.count("shelf"))
    l.part("lower shelf", 0, 0.12, 0, l.W - 0.1, 0.03, l.D - 0.1, shade(r.color, 0.9), "box",
           r.material);
  if (r.with.count("chairs")) {
    // Half a seat is 0.21, so a centre 0.3 beyond the edge leaves 0.09 between table and chair.
    const double off = l.D / 2 + 0.3;
    chair(r, l, "front", 0, off, 0);
    chair(r, l, "back", 0, -off, 0);
  }
}

void desk(const Request& r, Layout& l) {
  const double t = 0.04;
  l.main(0, l.H - t / 2, 0, l.W, t, l.D);
  const Rgba side = shade(r.color, 0.85);
  // A panel at one end, a block of drawers at the other.
  l.part("panel", -(l.W / 2 - 0.03), (l.H - t) / 2, 0, 0.04, l.H - t, l.D - 0.04, side, "box",
         r.material);
  // A narrow desk gives a third of its width to the drawers: 1.2 wide gives a block of 0.4,
  // centred at u 0.39.
  const double block = std::min(0.45, l.W / 3);
  const double bu = l.W / 2 - block / 2 - 0.01;
  l.part("drawers", bu, (l.H - t) / 2, 0, block, l.H - t, l.D - 0.04, side, "box", r.material);
  for (int i = 0; i < 3; ++i) {
    // Three equal drawers with 0.04 spare below and above. A desk 0.72 high gives h = 0.2 and
    // centres at 0.14, 0.34 and 0.54.
    const double h = (l.H - t - 0.08) / 3;
    const double y = 0.04 + h * (i + 0.5);
    l.part("drawer " + std::to_string(i + 1), bu, y, l.D / 2 - 0.02, block - 0.04, h - 0.02, 0.02,
           r.color, "box", r.material);
    l.part("drawer handle " + std::to_string(i + 1), bu, y, l.D / 2 + 0.005, 0.12, 0.02, 0.02,
           kHandle, "box", "metal");
  }
  if (r.with.count("mirror")) {
    // The frame starts 0.05 above the desk top at its back edge. The glass is 0.1 smaller each way
    // and lies against the frame's front face, which leaves a border of 0.05.
    l.part("mirror frame", 0, l.H + 0.45, -(l.D / 2 - 0.03), 0.7, 0.8, 0.03, r.color, "box",
           r.material);
    l.part("mirror", 0, l.H + 0.45, -(l.D / 2 - 0.05), 0.6, 0.7, 0.01, {200, 215, 225, 255});
  }
  if (r.with.count("chairs")) chair(r, l, "front", 0, l.D / 2 + 0.35, 0);
}

void cabinet(const Request& r, Layout& l) {
  // Heights stack as plinth, body and optional worktop. At 0.9 high with a worktop that is 0.08 +
  // 0.78 + 0.04, so changing one of them moves the doors and drawers too.
  const double plinth = l.H > 0.4 ? 0.08 : 0.02;
  const bool worktop = r.with.count("worktop") > 0;
  const double top = worktop ? 0.04 : 0;
  const double body_h = l.H - plinth - top;
  // The body stops 0.02 short of the front, and the door and drawer panels, 0.02 thick and centred
  // on `front`, fill exactly that space. The plinth stops 0.06 short, which makes the toe recess.
  l.main(0, plinth + body_h / 2, -0.01, l.W, body_h, l.D - 0.02);
  l.part("plinth", 0, plinth / 2, -0.03, l.W - 0.04, plinth, l.D - 0.06, shade(r.color, 0.55));
  if (worktop)
    l.part("worktop", 0, l.H - top / 2, 0.01, l.W + 0.02, top, l.D, r.accent, "box", "ceramic");
  const bool drawers = r.with.count("drawers") > 0;
  const double front = l.D / 2 - 0.01;
  if (drawers) {
    // Drawers aim at a quarter of a metre each: a body of 0.78 gives round(3.12) = 3 drawers of
    // 0.26. The count is held between 2 and 6.
    const int n = std::clamp(static_cast<int>(std::lround(body_h / 0.25)), 2, 6);
    const double h = body_h / n;
    for (int i = 0; i < n; ++i) {
      const double y = plinth + h * (i + 0.5);
      l.part("drawer " + std::to_string(i + 1), 0, y, front, l.W - 0.03, h - 0.02, 0.02, r.color,
             "box", r.material);
      l.part("drawer handle " + std::to_string(i + 1), 0, y + h * 0.2, front + 0.015,
             std::min(0.2, l.W / 4), 0.02, 0.02, kHandle, "box", "metal");
    }
    // A chest of drawers ends here, so an oven or sink in the same list adds nothing to it.
    return;
  }
  // Doors about half a metre wide, a handle by each door's meeting edge; an
  // oven where asked takes one door's place.
  const int n = std::clamp(static_cast<int>(std::lround(l.W / 0.55)), 1, 12);
  const double w = l.W / n;
  // Indexes of doors, with -1 for not wanted. A run 2.4 wide has round(4.36) = 4 doors of 0.6, so
  // the oven takes index 2, centred at u 0.3, and the sink gets index 0.
  const int oven = r.with.count("oven") ? n / 2 : -1;
  const int sink = r.with.count("sink") ? std::max(0, n / 2 - 2) : -1;
  for (int i = 0; i < n; ++i) {
    const double u = -l.W / 2 + w * (i + 0.5);
    const std::string k = std::to_string(i + 1);
    if (i == oven) {
      l.part("oven", u, plinth + body_h / 2, front, w - 0.02, body_h - 0.02, 0.02, kBlack, "box",
             "metal");
      l.part("oven window", u, plinth + body_h * 0.45, front + 0.012, w - 0.14, body_h * 0.45,
             0.005, {60, 50, 45, 255});
      l.part("oven handle", u, plinth + body_h * 0.85, front + 0.03, w - 0.12, 0.025, 0.025, kSteel,
             "rounded", "metal");
      // Skips the door and handle of this place but not its number, so the doors may be named 1, 2
      // and 4.
      continue;
    }
    l.part("door " + k, u, plinth + body_h / 2, front, w - 0.02, body_h - 0.02, 0.02, r.color,
           "box", r.material);
    // Doors pair up: an even index has its handle at the right edge and the odd one after it at
    // the left, so the two handles meet. A single door has it at the left. Tall pieces carry
    // handles a little below mid-body, low ones 0.1 below the body's top.
    const bool left = n == 1 || i % 2 == 1;
    const double hu = u + (left ? -1 : 1) * (w / 2 - 0.06);
    const double hy = l.H > 1.2 ? plinth + body_h * 0.45 : plinth + body_h - 0.1;
    l.part("handle " + k, hu, hy, front + 0.02, 0.02, std::min(0.16, body_h / 4), 0.02, kHandle,
           "rounded", "metal");
  }
  const double surface = l.H;
  if (oven >= 0) {
    // The hob over the oven: four rings on a dark glass plate.
    const double u = -l.W / 2 + w * (oven + 0.5);
    // The plate's top is 0.01 above the surface and the rings reach 0.015, so they show above it
    // instead of sharing its face.
    l.part("hob", u, surface + 0.005, 0, std::min(0.58, w), 0.01, std::min(0.5, l.D - 0.1), kBlack);
    int k = 0;
    for (double du : {-0.14, 0.14})
      for (double dv : {-0.11, 0.11})
        l.part("hob ring " + std::to_string(++k), u + du, surface + 0.012, dv, 0.16, 0.006, 0.16,
               {70, 70, 75, 255}, "cylinder");
  }
  if (sink >= 0) {
    // Uses the edge between door `sink` and the next one, not a door's centre: index 0 with doors
    // of 0.6 in a run of 2.4 gives u -0.6.
    const double u = -l.W / 2 + w * (sink + 1);
    l.part("sink", u, surface + 0.006, 0, 0.6, 0.012, std::min(0.45, l.D - 0.12), kSteel, "rounded",
           "metal");
    // The bowl is a darker shape whose top is 0.002 above the steel, not a hollow, so nothing has
    // to be cut out of the worktop.
    l.part("sink bowl", u, surface + 0.008, 0.02, 0.46, 0.012, std::min(0.34, l.D - 0.2),
           {120, 122, 128, 255}, "rounded", "metal");
    l.part("tap", u, surface + 0.14, -(std::min(0.45, l.D - 0.12) / 2 - 0.03), 0.03, 0.28, 0.03,
           kSteel, "cylinder", "metal");
    l.part("tap spout", u, surface + 0.27, -(std::min(0.45, l.D - 0.12) / 2 - 0.1), 0.025, 0.025,
           0.16, kSteel, "box", "metal");
  }
}

void fridge(const Request& r, Layout& l) {
  l.main(0, l.H / 2, 0, l.W, l.H, l.D, "rounded");
  // The upper door takes 38 percent of the height; 1.8 m puts the seam at 1.116. Both handles are
  // 0.3 long and centred 0.25 from the seam, so they stop 0.1 short of it.
  const double split = l.H * 0.62;
  l.part("seam", 0, split, l.D / 2 + 0.002, l.W - 0.04, 0.012, 0.006, shade(r.color, 0.6));
  l.part("handle top", l.W / 2 - 0.08, split + 0.25, l.D / 2 + 0.025, 0.025, 0.3, 0.025, kSteel,
         "rounded", "metal");
  l.part("handle bottom", l.W / 2 - 0.08, split - 0.25, l.D / 2 + 0.025, 0.025, 0.3, 0.025, kSteel,
         "rounded", "metal");
}

void tv(const Request& r, Layout& l) {
  // The body leaves the front 0.04 of the depth to the screen and the light. The screen sits
  // slightly high, from 0.08 up to 0.04 below the top, and the light fits in the wider strip
  // beneath it.
  l.main(0, l.H / 2, -0.02, l.W, l.H, l.D - 0.04, "rounded");
  l.part("screen", 0, l.H / 2 + 0.02, l.D / 2 - 0.02, l.W - 0.08, l.H - 0.12, 0.01,
         {28, 38, 58, 255});
  l.part("light", l.W / 2 - 0.08, 0.03, l.D / 2 - 0.02, 0.02, 0.01, 0.01, {200, 40, 40, 255});
  (void)r;
}

void shelves(const Request& r, Layout& l) {
  const double board = 0.03, back = 0.04;
  l.main(0, l.H / 2, -(l.D / 2 - back / 2), l.W, l.H, back);
  for (double s : {-1.0, 1.0})
    l.part(s < 0 ? "side left" : "side right", s * (l.W / 2 - 0.015), l.H / 2, 0, 0.03, l.H, l.D,
           shade(r.color, 0.9), "box", r.material);
  // Counts the spaces between boards, so there is one board more than n. At 1.9 high, n is 5, the
  // gap is 0.374 and the sixth board's top comes out at exactly 1.9.
  const int n = std::max(2, static_cast<int>(std::lround(l.H / 0.38)));
  const double gap = (l.H - board) / n;
  const bool jars = r.with.count("jars") > 0;
  // Seeded from the length of the name, so building the same piece again gives the same books. Two
  // shelves of equal size with names of equal length are filled alike.
  unsigned pick = static_cast<unsigned>(r.name.size());
  for (int i = 0; i <= n; ++i) {
    const double y = i * gap + board / 2;
    l.part("board " + std::to_string(i + 1), 0, y, 0, l.W - 0.06, board, l.D - 0.02, r.color, "box",
           r.material);
    // The top board closes the case and carries nothing.
    if (i == n) break;
    // Books (or jars) along most of each shelf, leaving a gap here and there.
    double u = -l.W / 2 + 0.06;
    // Leaves 0.04 of air under the next board; with a gap of 0.374 the tallest item may be 0.304.
    const double room = gap - board - 0.04;
    int k = 0;
    // Every pass moves u on, by a gap or by an item, so the loop ends. A book is at most 0.08
    // thick, so one begun before this limit stops short of the side panel.
    while (u < l.W / 2 - 0.12) {
      pick = pick * 1103515245u + 12345u;
      // The high bits are used because the low bits of a generator like this repeat in short
      // cycles. The unsigned product wraps round by design of the type.
      const unsigned roll = pick >> 16;
      if (roll % 7 == 0) {
        u += 0.12;
        continue;
      }
      const Rgba c = kSpines[roll % 8];
      const std::string what = "shelf " + std::to_string(i + 1) + " item " + std::to_string(++k);
      // Each item stands on its board against the back and its neighbour, so
      // the faces that touch them are left out of the merged mesh.
      const double depth = std::min(l.D - back - 0.06, 0.22);
      const double v = -(l.D / 2 - back) + depth / 2;
      if (jars) {
        // Jars and packets in turn.
        const double h = std::min(room, 0.16 + 0.04 * (roll % 3));
        const bool jar = roll % 2 == 0;
        l.part(what, u + 0.06, y + board / 2 + h / 2, jar ? v + 0.04 : v, jar ? 0.11 : 0.14, h,
               jar ? 0.11 : depth, jar ? Rgba{220, 225, 215, 255} : c, jar ? "cylinder" : "box");
        // Wider than the 0.11 jar or the 0.14 packet, so neighbours here stand apart, unlike the
        // books.
        u += 0.17;
      } else {
        // Thick spines: a shelf reads as books without a triangle for each thin one.
        const double thick = 0.05 + 0.015 * (roll % 3);
        const double h = std::min(room, 0.2 + 0.03 * (roll % 4));
        l.part(what, u + thick / 2, y + board / 2 + h / 2, v, thick, h, depth, c);
        u += thick;
      }
    }
  }
}

void bed(const Request& r, Layout& l) {
  // Facing is where the foot points; the head stands against the wall.
  const double mattress = 0.2;
  // The requested height is the mattress top, not the headboard's. At 0.55 the mattress starts at
  // 0.35, and the frame runs from 0.09 to 0.38, so its rim hides the mattress's lower edge.
  const double frame = l.H - mattress;
  const Rgba wood{120, 84, 56, 255};
  l.main(0, l.H - mattress / 2, 0, l.W - 0.06, mattress, l.D - 0.1, "rounded");
  l.part("frame", 0, (frame + 0.06) / 2 + 0.03, 0, l.W, frame - 0.06, l.D, wood, "box", "wood");
  l.part("headboard", 0, 0.55, -(l.D / 2 - 0.03), l.W, 1.1, 0.06, wood, "rounded", "wood");
  l.part("footboard", 0, (l.H + 0.1) / 2, l.D / 2 - 0.03, l.W, l.H + 0.1, 0.05, wood, "rounded",
         "wood");
  const int pillows = l.W >= 1.3 ? 2 : 1;
  for (int i = 0; i < pillows; ++i) {
    // A bed 1.6 wide has two pillows of 0.65 centred at u -0.365 and 0.365, 0.08 apart. Below 1.3
    // a single pillow lies in the middle.
    const double pw = (l.W - 0.2) / pillows - 0.05;
    const double u = pillows == 1 ? 0 : (i == 0 ? -1 : 1) * (pw / 2 + 0.04);
    l.part("pillow " + std::to_string(i + 1), u, l.H + 0.06, -(l.D / 2 - 0.32), pw, 0.13, 0.38,
           kWhite, "rounded", "fabric");
  }
  // The blanket over the lower two thirds, hanging over the sides, its top
  // turned back in a lighter band.
  const double from = -(l.D / 2) + 0.62, to = l.D / 2 - 0.06;
  l.part("blanket", 0, l.H - 0.07, (from + to) / 2, l.W - 0.02, 0.16, to - from, r.accent,
         "rounded", "fabric");
  l.part("blanket fold", 0, l.H + 0.015, from + 0.1, l.W - 0.04, 0.02, 0.2, shade(r.accent, 1.2),
         "rounded", "fabric");
}

void sofa(const Request& r, Layout& l) {
  // The seat: a frame low down, cushions on it, arms at the ends.
  const bool arms = r.with.count("arms") > 0;
  // Arms are 0.2 wide, or a sixth of the width on sofas under 1.2, so they cannot crowd out the
  // seat.
  const double arm = arms ? std::min(0.2, l.W / 6) : 0;
  const double base = std::min(0.25, l.H * 0.55);
  l.main(0, base / 2, 0, l.W, base, l.D);
  const double inner = l.W - 2 * arm;
  // With arms, a sofa 2 m wide has 1.6 left inside, and round(2.13) = 2 cushions of 0.8. Each
  // cushion sinks 0.02 into the base and stands 0.02 above the requested height.
  const int n = std::clamp(static_cast<int>(std::lround(inner / 0.75)), 1, 4);
  const double cw = inner / n;
  for (int i = 0; i < n; ++i)
    l.part("cushion " + std::to_string(i + 1), -inner / 2 + cw * (i + 0.5), (base + l.H) / 2, 0.01,
           cw - 0.02, l.H - base + 0.04, l.D - 0.04, r.accent, "rounded", "fabric");
  if (arms)
    for (double s : {-1.0, 1.0})
      l.part(s < 0 ? "arm left" : "arm right", s * (l.W / 2 - arm / 2), (l.H + 0.2) / 2, 0, arm,
             l.H + 0.2, l.D, shade(r.color, 0.92), "rounded", "fabric");
  for (double s : {-1.0, 1.0})
    l.part(s < 0 ? "foot left" : "foot right", s * (l.W / 2 - 0.08), 0.02, 0, 0.06, 0.04, l.D - 0.1,
           kBlack);
}

void sofa_back(const Request& r, Layout& l) {
  // The back rest: a frame with soft cushions leaning on it towards the seat.
  l.main(0, l.H / 2, 0, l.W, l.H, l.D, "rounded");
  const bool arms = r.with.count("arms") > 0;
  const double arm = arms ? std::min(0.2, l.W / 6) : 0;
  const double inner = l.W - 2 * arm;
  // The same arithmetic as in sofa, so a back of equal width and extras lines its cushions up with
  // the seat's. Keep the two in step.
  const int n = std::clamp(static_cast<int>(std::lround(inner / 0.75)), 1, 4);
  const double cw = inner / n;
  for (int i = 0; i < n; ++i)
    l.part("cushion " + std::to_string(i + 1), -inner / 2 + cw * (i + 0.5), 0.7, l.D / 2 + 0.05,
           cw - 0.03, 0.42, 0.14, r.accent, "rounded", "fabric");
  // These arms and the cushions above have fixed heights, whatever H is. An arm of 0.65 is level
  // with those of a sofa whose seat is 0.45 high.
  if (arms)
    for (double s : {-1.0, 1.0})
      l.part(s < 0 ? "arm left" : "arm right", s * (l.W / 2 - arm / 2), 0.325, 0, arm, 0.65, l.D,
             shade(r.color, 0.92), "rounded", "fabric");
}

void bench(const Request& r, Layout& l) {
  const double t = 0.05;
  l.main(0, l.H - t / 2, 0, l.W, t, l.D, "rounded");
  for (double s : {-1.0, 1.0})
    l.part(s < 0 ? "end left" : "end right", s * (l.W / 2 - 0.1), (l.H - t) / 2, 0, 0.06, l.H - t,
           l.D - 0.08, shade(r.color, 0.8), "box", r.material);
  // The ends' inner faces are 0.13 from the bench's edges, so a length of W - 0.26 just fits
  // between them.
  l.part("rail", 0, (l.H - t) / 2, 0, l.W - 0.26, 0.06, 0.05, shade(r.color, 0.8), "box",
         r.material);
}

void piano(const Request& r, Layout& l) {
  // An upright piano: a tall case at the back, the keys on a shelf in front.
  const double case_d = l.D * 0.6;
  l.main(0, l.H / 2, -(l.D - case_d) / 2, l.W, l.H, case_d, "rounded");
  const double keys = 0.72;
  l.part("key bed", 0, keys - 0.04, l.D / 2 - (l.D - case_d) / 2, l.W - 0.06, 0.08, l.D - case_d,
         r.color, "box", r.material);
  l.part("keys", 0, keys + 0.005, l.D / 2 - (l.D - case_d) / 2 - 0.02, l.W - 0.14, 0.02,
         l.D - case_d - 0.06, kWhite);
  // One slot every 0.045: a piano 1.5 wide has 28 slots, numbered before the gaps are dropped.
  const int black = static_cast<int>((l.W - 0.2) / 0.045);
  for (int i = 0; i < black; ++i) {
    const int in_octave = i % 7;
    // Of each seven slots, 0 and 1 form the pair and 3 to 5 the group of three.
    if (in_octave == 2 || in_octave == 6) continue;  // the gaps between black keys
    l.part("black key " + std::to_string(i + 1), -(l.W - 0.2) / 2 + 0.045 * (i + 1), keys + 0.02,
           l.D / 2 - (l.D - case_d) / 2 - 0.05, 0.022, 0.015, 0.12, kBlack);
  }
  for (double s : {-1.0, 1.0})
    l.part(s < 0 ? "cheek left" : "cheek right", s * (l.W / 2 - 0.03), keys / 2 + 0.05,
           l.D / 2 - (l.D - case_d) / 2, 0.06, keys + 0.1, l.D - case_d, r.color, "box",
           r.material);
}

void snooker(const Request&, Layout& l) {
  const double rail = 0.1, top = 0.06;
  // The cloth is the main part and takes the requested colour; the wood is fixed. It lies inside
  // the rails, which rise 0.02 above it.
  l.main(0, l.H - top / 2, 0, l.W - 2 * rail, top, l.D - 2 * rail);
  const Rgba wood{100, 60, 36, 255};
  l.part("body", 0, l.H - top - 0.12, 0, l.W, 0.24, l.D, wood, "box", "wood");
  for (double s : {-1.0, 1.0}) {
    l.part(s < 0 ? "rail left" : "rail right", s * (l.W / 2 - rail / 2), l.H - 0.02, 0, rail, 0.08,
           l.D, wood, "rounded", "wood");
    l.part(s < 0 ? "rail back" : "rail front", 0, l.H - 0.02, s * (l.D / 2 - rail / 2),
           l.W - 2 * rail, 0.08, rail, wood, "rounded", "wood");
  }
  // Three pockets go on each of the left and right rails. Middle pockets belong on a snooker
  // table's long sides, so give the piece more depth than width.
  int k = 0;
  for (double su : {-1.0, 1.0})
    for (double sv : {-1.0, 0.0, 1.0})
      l.part("pocket " + std::to_string(++k), su * (l.W / 2 - rail), l.H + 0.005,
             sv * (l.D / 2 - rail), 0.11, 0.012, 0.11, kBlack, "cylinder");
  // What is left under the 0.06 bed and the 0.24 body: a table 0.85 high has legs of 0.55.
  const double leg_h = l.H - top - 0.24;
  int n = 0;
  for (double su : {-1.0, 1.0})
    for (double sv : {-1.0, 0.0, 1.0})
      l.part("leg " + std::to_string(++n), su * (l.W / 2 - 0.15), leg_h / 2, sv * (l.D / 2 - 0.2),
             0.14, leg_h, 0.14, wood, "box", "wood");
}

void tennis(const Request& r, Layout& l) {
  const double t = 0.04;
  l.main(0, l.H - t / 2, 0, l.W, t, l.D);
  // The three layers end 0.002, 0.003 and 0.004 above the top, so no two upper faces coincide and
  // flicker. The coloured layer is 0.02 smaller on each side, which leaves the edge layer showing
  // as the white border.
  l.part("edge", 0, l.H + 0.001, 0, l.W - 0.01, 0.002, l.D - 0.01, kWhite);
  l.part("top", 0, l.H + 0.002, 0, l.W - 0.05, 0.002, l.D - 0.05, r.color);
  l.part("centre line", 0, l.H + 0.003, 0, 0.01, 0.002, l.D - 0.05, kWhite);
  // The net crosses the width and overhangs it by 0.05 at both ends, so play runs along the depth,
  // as the centre line does.
  l.part("net", 0, l.H + 0.076, 0, l.W + 0.1, 0.15, 0.01, {40, 40, 45, 200});
  l.part("net band", 0, l.H + 0.152, 0, l.W + 0.1, 0.015, 0.015, kWhite);
  legs(r, l, l.H - t, 0.05, 0.25);
  (void)r;
}

void washbasin(const Request& r, Layout& l) {
  // The requested height is the rim, and the basin hangs 0.16 below it on the pedestal. The mirror
  // spans 0.4 to 1.0 above the rim, clear of the tap.
  l.main(0, l.H - 0.08, 0, l.W, 0.16, l.D, "rounded");
  l.part("pedestal", 0, (l.H - 0.16) / 2, -0.05, 0.2, l.H - 0.16, 0.2, r.color, "cylinder",
         "ceramic");
  l.part("bowl", 0, l.H + 0.002, 0.03, l.W - 0.14, 0.006, l.D - 0.2, {200, 210, 215, 255},
         "rounded", "ceramic");
  l.part("tap", 0, l.H + 0.08, -(l.D / 2 - 0.08), 0.03, 0.16, 0.03, kSteel, "cylinder", "metal");
  l.part("tap spout", 0, l.H + 0.15, -(l.D / 2 - 0.14), 0.025, 0.025, 0.12, kSteel, "rounded",
         "metal");
  l.part("mirror", 0, l.H + 0.7, -(l.D / 2 - 0.005), l.W - 0.05, 0.6, 0.01, {200, 215, 225, 255});
}

void seats(const Request& r, Layout& l) {
  // A row of cinema seats along the piece's width.
  l.main(0, 0.06, 0, l.W, 0.12, l.D);
  // Rounding down keeps a seat at least 0.62 wide once the row holds one: 2.6 gives 4 seats of
  // 0.65.
  const int n = std::max(1, static_cast<int>(std::floor(l.W / 0.62)));
  const double w = l.W / n;
  for (int i = 0; i < n; ++i) {
    const double u = -l.W / 2 + w * (i + 0.5);
    const std::string k = std::to_string(i + 1);
    l.part("seat " + k, u, l.H - 0.08, 0.02, w - 0.1, 0.14, l.D - 0.06, r.color, "rounded",
           "fabric");
    l.part("back " + k, u, l.H + 0.25, -(l.D / 2 - 0.05), w - 0.1, 0.6, 0.1, r.color, "rounded",
           "fabric");
    // Runs from 0.09 to H - 0.12, so it ends 0.03 inside both the platform and the seat and leaves
    // no visible gap.
    l.part("stand " + k, u, (l.H - 0.15) / 2 + 0.06, 0, 0.1, l.H - 0.15 - 0.06, 0.1, kBlack);
  }
  // Neighbours share an armrest, so a row of 4 seats has 5.
  for (int i = 0; i <= n; ++i)
    l.part("armrest " + std::to_string(i + 1), -l.W / 2 + w * i, l.H + 0.08, 0, 0.06, 0.2, l.D,
           kBlack);
}

void screen(const Request& r, Layout& l) {
  l.main(0, l.H / 2, 0, l.W - 0.12, l.H - 0.12, l.D);
  for (double s : {-1.0, 1.0}) {
    // Strips 0.06 wide fill the margin that the picture leaves. They are 0.01 deeper than it, all
    // of that at the front, so the frame stands proud while the back stays flush.
    l.part(s < 0 ? "frame left" : "frame right", s * (l.W / 2 - 0.03), l.H / 2, 0.005, 0.06, l.H,
           l.D + 0.01, kBlack);
    l.part(s < 0 ? "frame bottom" : "frame top", 0, l.H / 2 + s * (l.H / 2 - 0.03), 0.005, l.W,
           0.06, l.D + 0.01, kBlack);
  }
  (void)r;
}

const std::map<std::string, Builder, std::less<>>& builders() {
  // The keys are the accepted values of "kind". Add a new builder here and to the text of
  // furniture_kinds(), which the error message shows.
  static const std::map<std::string, Builder, std::less<>> all = {{"table", table},
                                                                  {"desk", desk},
                                                                  {"cabinet", cabinet},
                                                                  {"fridge", fridge},
                                                                  {"tv", tv},
                                                                  {"shelves", shelves},
                                                                  {"bed", bed},
                                                                  {"sofa", sofa},
                                                                  {"sofa back", sofa_back},
                                                                  {"bench", bench},
                                                                  {"piano", piano},
                                                                  {"snooker table", snooker},
                                                                  {"table tennis", tennis},
                                                                  {"washbasin", washbasin},
                                                                  {"seats", seats},
                                                                  {"screen", screen}};
  return all;
}

bool read_number_list(const json& v, double* out, std::size_t n) {
  // Demands exactly n numbers. A failure can leave `out` partly filled, so callers must drop it,
  // as build_furniture does by returning.
  if (!v.is_array() || v.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<double>();
  }
  return true;
}

bool read_color(const json& v, Rgba& out) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
  // Alpha starts at 255, so three values give an opaque colour. Fractions such as 0.5 are refused,
  // not scaled.
  out = {0, 0, 0, 255};
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number_integer() || v[i].get<std::int64_t>() < 0 || v[i].get<std::int64_t>() > 255)
      return false;
    out[i] = static_cast<int>(v[i].get<std::int64_t>());
  }
  return true;
}

// A named object whose components, and its children's, are all renderers.
bool renderers_only(const json& o) {
  // Walks down through the children, so a BoxCollider two levels below is found as well.
  // Components and children may both be absent; a name may not.
  if (!o.is_object() || !o.contains("name")) return false;
  if (o.contains("components")) {
    if (!o["components"].is_array()) return false;
    for (const json& c : o["components"])
      if (!c.is_object() || !c.contains("type") || c["type"] != "MeshRenderer") return false;
  }
  if (o.contains("children")) {
    if (!o["children"].is_array()) return false;
    for (const json& child : o["children"])
      if (!renderers_only(child)) return false;
  }
  return true;
}

}  // namespace

const char* furniture_kinds() {
  return "table, desk, cabinet, fridge, tv, shelves, bed, sofa, sofa back, bench, piano, "
         "snooker table, table tennis, washbasin, seats or screen";
}

// Stops at the first problem, sets `error` and returns nothing; on success `error` is left
// untouched. The "generate" key is accepted but not read here.
std::optional<json> build_furniture(const json& q, std::string& error) {
  static const std::set<std::string> keys = {"generate", "kind",   "name",   "position",
                                             "size",     "color",  "accent", "label",
                                             "material", "facing", "with",   "parts"};
  // Checked before anything else, so a misspelt optional key such as "colour" is reported instead
  // of quietly ignored.
  for (const auto& item : q.items())
    if (!keys.count(item.key())) {
      error = "unknown key \"" + item.key() +
              "\" (expected kind, name, position, size, color, accent, label, material, facing, "
              "with, parts)";
      return std::nullopt;
    }
  Request r;
  // A missing optional word leaves `out` as it was and counts as success, but an empty one is an
  // error even where the key is optional.
  auto text = [&](const char* key, std::string& out, bool required) {
    if (!q.contains(key)) {
      if (required) error = std::string("needs \"") + key + "\"";
      return !required;
    }
    if (!q[key].is_string() || q[key].get<std::string>().empty()) {
      error = std::string("\"") + key + "\": expected a word, got " + q[key].dump();
      return false;
    }
    out = q[key].get<std::string>();
    return true;
  };
  if (!text("kind", r.kind, true) || !text("name", r.name, true) ||
      !text("label", r.label, false) || !text("material", r.material, false))
    return std::nullopt;
  auto found = builders().find(r.kind);
  if (found == builders().end()) {
    error = "\"kind\": unknown \"" + r.kind + "\" (expected " + furniture_kinds() + ")";
    return std::nullopt;
  }
  double p[3], s[3];
  if (!q.contains("position") || !read_number_list(q["position"], p, 3)) {
    error = "\"position\": expected [x, y, z] of the piece's foot centre";
    return std::nullopt;
  }
  // A piece of furniture, not a building: the parts are laid out one by one.
  auto fits = [](double v) { return v > 0 && v <= kMaxSize; };
  if (!q.contains("size") || !read_number_list(q["size"], s, 3) || !fits(s[0]) || !fits(s[1]) ||
      !fits(s[2])) {
    error = "\"size\": expected [x, y, z] in metres, each above 0 and at most 12";
    return std::nullopt;
  }
  r.position = {p[0], p[1], p[2]};
  r.size = {s[0], s[1], s[2]};
  if (!q.contains("color") || !read_color(q["color"], r.color)) {
    error = "\"color\": expected [r, g, b] of 0-255";
    return std::nullopt;
  }
  // Set before "accent" is looked at, so a piece without one gets a lighter shade of its own
  // colour: 200 becomes 230.
  r.accent = shade(r.color, 1.15);
  if (q.contains("accent") && !read_color(q["accent"], r.accent)) {
    error = "\"accent\": expected [r, g, b] of 0-255";
    return std::nullopt;
  }
  if (q.contains("facing")) {
    auto side =
        q["facing"].is_string() ? side_from_name(q["facing"].get<std::string>()) : std::nullopt;
    if (!side) {
      error = "\"facing\": expected north, south, east or west, got " + q["facing"].dump();
      return std::nullopt;
    }
    r.facing = *side;
  }
  if (q.contains("with")) {
    // One list serves every kind, so an extra that the chosen builder does not ask about, such as
    // jars on a bed, passes the check and changes nothing.
    static const std::set<std::string> extras = {"chairs", "drawers", "sink", "oven", "jars",
                                                 "mirror", "worktop", "arms", "shelf"};
    if (!q["with"].is_array()) {
      error = "\"with\": expected a list of extras";
      return std::nullopt;
    }
    for (const json& e : q["with"]) {
      if (!e.is_string() || !extras.count(e.get<std::string>())) {
        error = "\"with\": unknown extra " + e.dump() +
                " (expected chairs, drawers, sink, oven, jars, mirror, worktop, arms or shelf)";
        return std::nullopt;
      }
      r.with.insert(e.get<std::string>());
    }
  }
  if (q.contains("parts")) {
    // Things beside the piece that share its mesh; they must stay renderers only.
    const json& parts = q["parts"];
    bool good = parts.is_array();
    if (good)
      for (const json& o : parts) good = good && renderers_only(o);
    if (!good) {
      error = "\"parts\": expected a list of named objects whose components are MeshRenderers only";
      return std::nullopt;
    }
    r.parts = q["parts"];
  }
  // The Request must be final by now, since the Layout takes its width, depth and direction from
  // it at once. object() copies what has been collected, so it comes after the builder and the
  // extra parts.
  Layout l(r);
  found->second(r, l);
  l.extra(r.parts);
  return l.object();
}

}  // namespace ph::house

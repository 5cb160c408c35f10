#pragma once
// Flat geometry of the house plan: spans, rectangles on the ground (x, z) and
// the sides of a rectangle. Everything is in metres, in double precision so
// that plan numbers such as 4.5 survive exactly.
#include <optional>
#include <string>
#include <vector>

namespace ph::house {

// Two plan numbers closer than this are the same line.
constexpr double kEpsilon = 1e-6;

struct Span {
  double lo = 0, hi = 0;
  double length() const { return hi - lo; }
  double middle() const { return (lo + hi) / 2; }
  bool contains(const Span& o) const { return o.lo >= lo - kEpsilon && o.hi <= hi + kEpsilon; }
  bool operator==(const Span&) const = default;
};

// The common part of two spans, if it has a length.
std::optional<Span> overlap(const Span& a, const Span& b);
// `from` without the parts covered by `holes`, in order.
std::vector<Span> subtract(const Span& from, const std::vector<Span>& holes);

struct Rect {
  Span x, z;
  bool operator==(const Rect&) const = default;
};

bool overlaps(const Rect& a, const Rect& b);
bool contains(const Rect& outer, const Rect& inner);
// `from` without `hole`, as up to four rectangles.
std::vector<Rect> subtract(const Rect& from, const Rect& hole);
std::string describe(const Rect& r);  // "x 6-11, z 0-4.5"
// A length or coordinate for messages, to the millimetre: "4.5", "0.125".
std::string metres(double v);

// South is the front (low z), north the back, west low x, east high x.
enum class Side { south, north, west, east };
constexpr Side kSides[] = {Side::south, Side::north, Side::west, Side::east};
const char* side_name(Side s);
std::optional<Side> side_from_name(const std::string& name);
Side opposite(Side s);
// Walls along x (south, north) run at a fixed z.
inline bool runs_along_x(Side s) {
  return s == Side::south || s == Side::north;
}
// The coordinate of the side's line, and the stretch it covers along its wall.
double side_line(const Rect& r, Side s);
Span side_span(const Rect& r, Side s);

// Where `a` touches `b`: the side of `a` on the common line and the stretch
// they share along it.
struct Contact {
  Side side;  // of a
  Span along;
};
std::optional<Contact> contact(const Rect& a, const Rect& b);

}  // namespace ph::house

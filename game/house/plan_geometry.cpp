/*
 * Span and rectangle arithmetic on which the plan checks and the wall cutting rest. Rectangles are
 * handled as two spans, so their overlap, containment and subtraction come down to the span
 * functions. Differences up to kEpsilon count as none: things that only touch do not overlap, and
 * slivers that thin are dropped.
 */
#include "game/house/plan_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace ph::house {

std::optional<Span> overlap(const Span& a, const Span& b) {
  Span s{std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
  if (s.length() <= kEpsilon) return std::nullopt;
  return s;
}

std::vector<Span> subtract(const Span& from, const std::vector<Span>& holes) {
  // Sorted so that one sweep is enough: `at` marks how far `from` is dealt with. For 0-10 with
  // holes 4-6 and 2-5 it moves 0, 5, 6 and leaves 0-2 and 6-10.
  std::vector<Span> sorted = holes;
  std::sort(sorted.begin(), sorted.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
  std::vector<Span> out;
  double at = from.lo;
  for (const Span& h : sorted) {
    if (h.hi <= at + kEpsilon) continue;
    if (h.lo >= from.hi - kEpsilon) break;
    if (h.lo > at + kEpsilon) out.push_back({at, h.lo});
    // The maximum keeps `at` from moving back when holes overlap.
    at = std::max(at, h.hi);
  }
  if (from.hi > at + kEpsilon) out.push_back({at, from.hi});
  return out;
}

bool overlaps(const Rect& a, const Rect& b) {
  return overlap(a.x, b.x) && overlap(a.z, b.z);
}

bool contains(const Rect& outer, const Rect& inner) {
  return outer.x.contains(inner.x) && outer.z.contains(inner.z);
}

std::vector<Rect> subtract(const Rect& from, const Rect& hole) {
  auto x = overlap(from.x, hole.x);
  auto z = overlap(from.z, hole.z);
  // From here on the hole is clipped to `from`, so it may stick out; one covering `from` entirely
  // leaves an empty list.
  if (!x || !z) return {from};
  std::vector<Rect> out;
  // Full-width strips in front of and behind the hole, then the pieces beside it.
  for (const Span& s : subtract(from.z, {*z})) out.push_back({from.x, s});
  for (const Span& s : subtract(from.x, {*x})) out.push_back({s, *z});
  return out;
}

std::string metres(double v) {
  std::ostringstream out;
  out << std::round(v * 1000) / 1000;
  return out.str();
}

std::string describe(const Rect& r) {
  return "x " + metres(r.x.lo) + "-" + metres(r.x.hi) + ", z " + metres(r.z.lo) + "-" +
         metres(r.z.hi);
}

const char* side_name(Side s) {
  switch (s) {
    case Side::south:
      return "south";
    case Side::north:
      return "north";
    case Side::west:
      return "west";
    case Side::east:
      return "east";
  }
  return "?";
}

std::optional<Side> side_from_name(const std::string& name) {
  for (Side s : kSides)
    if (name == side_name(s)) return s;
  return std::nullopt;
}

Side opposite(Side s) {
  switch (s) {
    case Side::south:
      return Side::north;
    case Side::north:
      return Side::south;
    case Side::west:
      return Side::east;
    case Side::east:
      return Side::west;
  }
  return s;
}

double side_line(const Rect& r, Side s) {
  switch (s) {
    case Side::south:
      return r.z.lo;
    case Side::north:
      return r.z.hi;
    case Side::west:
      return r.x.lo;
    case Side::east:
      return r.x.hi;
  }
  return 0;
}

Span side_span(const Rect& r, Side s) {
  return runs_along_x(s) ? r.x : r.z;
}

std::optional<Contact> contact(const Rect& a, const Rect& b) {
  for (Side s : kSides) {
    // Two rectangles touch back to back, so a's north line is compared with b's south line, and so
    // on.
    if (std::abs(side_line(a, s) - side_line(b, opposite(s))) > kEpsilon) continue;
    if (auto along = overlap(side_span(a, s), side_span(b, s))) return Contact{s, *along};
  }
  return std::nullopt;
}

}  // namespace ph::house

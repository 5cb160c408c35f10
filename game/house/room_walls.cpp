/*
 * Works out, for one side of a room, what goes through the wall and what is left of it. Doors are
 * not stored with a side; theirs follows from where the two places touch, while windows name their
 * side. The checks use openings() and outside_stretches() to judge a plan, and cut_wall() turns a
 * list of openings into solid pieces.
 */
#include "game/house/room_walls.hpp"

#include <algorithm>

namespace ph::house {

std::vector<Opening> openings(const Plan& plan, const Room& room, Side side) {
  std::vector<Opening> out;
  for (std::size_t i = 0; i < plan.doors.size(); ++i) {
    const Door& d = plan.doors[i];
    // A door belongs to both its places, so the room may be either end.
    const std::string* other = d.from == room.name ? &d.to : d.to == room.name ? &d.from : nullptr;
    if (!other) continue;
    const Rect* rect = plan.place(*other);
    if (!rect) continue;
    auto c = contact(room.rect, *rect);
    if (!c || c->side != side) continue;
    Opening o;
    o.along = {d.at - d.width / 2, d.at + d.width / 2};
    o.bottom = 0;
    o.top = plan.door_height;
    o.source = "doors[" + std::to_string(i) + "]";
    // Points into the plan, so an Opening must not outlive it or a change to its door list.
    o.door = &d;
    out.push_back(o);
  }
  for (std::size_t i = 0; i < plan.windows.size(); ++i) {
    const Window& w = plan.windows[i];
    if (w.room != room.name || w.side != side) continue;
    Opening o;
    o.along = {w.at - w.width / 2, w.at + w.width / 2};
    o.bottom = plan.window_sill;
    o.top = plan.window_top;
    o.source = "windows[" + std::to_string(i) + "]";
    o.window = &w;
    out.push_back(o);
  }
  std::sort(out.begin(), out.end(),
            [](const Opening& a, const Opening& b) { return a.along.lo < b.along.lo; });
  return out;
}

std::vector<Span> outside_stretches(const Plan& plan, const Room& room, Side side) {
  std::vector<Span> shared;
  for (const Room& other : plan.rooms) {
    if (&other == &room || other.floor != room.floor) continue;
    if (auto c = contact(room.rect, other.rect); c && c->side == side) shared.push_back(c->along);
  }
  return subtract(side_span(room.rect, side), shared);
}

std::vector<WallPiece> cut_wall(const Span& along, double height,
                                const std::vector<Opening>& openings) {
  std::vector<WallPiece> out;
  std::vector<Span> holes;
  for (const Opening& o : openings) {
    auto in = overlap(along, o.along);
    if (!in) continue;
    holes.push_back(*in);
    // A door starts at 0 and leaves nothing below. A window 0.9-2.1 in a wall 3.2 high leaves
    // 0-0.9 and 2.1-3.2.
    if (o.bottom > kEpsilon) out.push_back({*in, 0, o.bottom});
    if (o.top < height - kEpsilon) out.push_back({*in, o.top, height});
  }
  for (const Span& s : subtract(along, holes)) out.push_back({s, 0, height});
  std::sort(out.begin(), out.end(), [](const WallPiece& a, const WallPiece& b) {
    return a.along.lo != b.along.lo ? a.along.lo < b.along.lo : a.bottom < b.bottom;
  });
  return out;
}

}  // namespace ph::house

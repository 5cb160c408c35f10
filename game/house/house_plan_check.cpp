// The checks that make a plan buildable and walkable, each with a message
// that names the rooms, doors or walls at fault.
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "game/house/house_plan.hpp"
#include "game/house/room_walls.hpp"

namespace ph::house {
namespace {

using Problems = std::vector<std::string>;

// Names the generator gives its own objects or that the game looks up as
// props; a room or garden named so would be found in their place.
const std::set<std::string> kReservedNames = {
    "door0",  "gate", "mian",        "window", "window1", "all",        "open", "trap", "table",
    "pillow", "key",  "cage",        "cake",   "book",    "bell",       "drop", "oven", "bomb",
    "jug",    "glue", "pin",         "Saw",    "bathtub", "television", "door", "bg",   "pause",
    "aim",    "msg",  "finishpoint", "Player", "Enemy",   "house"};

// The index counts from 0, as in the `source` that openings() gives a door, so messages from both
// name the same entry.
std::string door_label(const Plan& p, std::size_t i) {
  return "doors[" + std::to_string(i) + "] (" + p.doors[i].from + " - " + p.doors[i].to + ")";
}

// All comparisons are strict, so equal heights are refused too. With the default sizes the door
// top of 2.1 lies below the ceiling of 3, and the window order 0.9 < 2.1 < 3 holds.
void check_sizes(const Plan& p, Problems& out) {
  if (p.door_height >= p.ceiling_height)
    out.push_back("door_height " + metres(p.door_height) + " must be below the ceiling (" +
                  metres(p.ceiling_height) + ")");
  if (p.window_sill >= p.window_top || p.window_top >= p.ceiling_height)
    out.push_back("windows need window_sill < window_top < ceiling_height");
}

// Compares each pair of floors once. The distance is taken without sign, so floors may be listed
// in any order.
void check_floors(const Plan& p, Problems& out) {
  if (p.floors.empty()) out.push_back("floors: at least one floor is needed");
  for (std::size_t i = 0; i < p.floors.size(); ++i)
    for (std::size_t j = i + 1; j < p.floors.size(); ++j) {
      const Floor& a = p.floors[i];
      const Floor& b = p.floors[j];
      if (a.name == b.name) out.push_back("floors: \"" + a.name + "\" is listed twice");
      // With the default ceiling of 3 and slab of 0.2 a storey needs 3.2 m: surfaces at 0 and 3.2
      // pass, 0 and 3 do not. The epsilon keeps rounding from refusing an exact fit.
      if (std::abs(a.y - b.y) < p.wall_height() - kEpsilon)
        out.push_back("floors \"" + a.name + "\" and \"" + b.name + "\" are " +
                      metres(std::abs(a.y - b.y)) + " m apart; a storey needs " +
                      metres(p.wall_height()) + " m (ceiling_height + slab)");
    }
}

void check_names(const Plan& p, Problems& out) {
  // One set for rooms, outside places and stairs together, because doors look up their ends by
  // name alone through place(). A room and a garden of the same name could not be told apart.
  std::set<std::string> seen;
  auto name = [&](const std::string& n, const std::string& what) {
    // insert() reports false for a name already present, so a name used three times gives two
    // messages.
    if (!seen.insert(n).second) out.push_back(what + " \"" + n + "\": the name is used twice");
    if (kReservedNames.contains(n))
      out.push_back(what + " \"" + n + "\": the name is taken by an object the game looks up");
  };
  for (const Room& r : p.rooms) {
    name(r.name, "room");
    if (!p.floor(r.floor))
      out.push_back("room \"" + r.name + "\": unknown floor \"" + r.floor + "\"");
  }
  for (const Area& a : p.outside) name(a.name, "outside place");
  for (const Stairs& s : p.stairs) name(s.name, "stairs");
}

// Places that merely touch pass, since overlaps() wants a common part with a length in both x and
// z. Adjoining rooms depend on this: they share a wall line.
void check_overlaps(const Plan& p, Problems& out) {
  for (std::size_t i = 0; i < p.rooms.size(); ++i)
    for (std::size_t j = i + 1; j < p.rooms.size(); ++j) {
      const Room& a = p.rooms[i];
      const Room& b = p.rooms[j];
      // Rooms above one another may cover the same ground, so only rooms of the same floor are
      // compared.
      if (a.floor == b.floor && overlaps(a.rect, b.rect))
        out.push_back("rooms \"" + a.name + "\" (" + describe(a.rect) + ") and \"" + b.name +
                      "\" (" + describe(b.rect) + ") overlap on floor \"" + a.floor + "\"");
    }
  for (std::size_t i = 0; i < p.outside.size(); ++i) {
    const Area& a = p.outside[i];
    for (std::size_t j = i + 1; j < p.outside.size(); ++j)
      if (overlaps(a.rect, p.outside[j].rect))
        out.push_back("outside places \"" + a.name + "\" and \"" + p.outside[j].name +
                      "\" overlap");
    // Outside places are held against the rooms of every floor, so a garden may not reach under an
    // upstairs room either.
    for (const Room& r : p.rooms)
      if (overlaps(a.rect, r.rect))
        out.push_back("outside place \"" + a.name + "\" (" + describe(a.rect) +
                      ") overlaps room \"" + r.name + "\" (" + describe(r.rect) + ")");
  }
}

// Tests each door from the simplest fault to the most involved. A `continue` ends the tests where
// the later ones would need what has just been found missing; a door that is only too narrow goes
// on and can collect further messages.
void check_doors(const Plan& p, Problems& out) {
  const double t = p.wall_thickness;
  for (std::size_t i = 0; i < p.doors.size(); ++i) {
    const Door& d = p.doors[i];
    std::string label = door_label(p, i);
    if (d.width < kMinDoorWidth - kEpsilon)
      out.push_back(label + " is " + metres(d.width) + " m wide; doors need at least " +
                    metres(kMinDoorWidth) + " m");
    bool known = true;
    // Both ends are looked up before giving up, so a door with two unknown names gets two
    // messages. Past this point place() has a rectangle for both ends.
    for (const std::string* n : {&d.from, &d.to})
      if (!p.place(*n)) {
        out.push_back(label + ": unknown room \"" + *n + "\"");
        known = false;
      }
    if (!known) continue;
    const Room* a = p.room(d.from);
    const Room* b = p.room(d.to);
    // room() finds nothing for an outside place, so a null here means that end is an area. Beyond
    // this test at least one end is a room.
    if (!a && !b) {
      out.push_back(label + ": joins two outside places; doors belong to the house");
      continue;
    }
    if (a && b && a->floor != b->floor) {
      out.push_back(label + ": the rooms are on different floors (" + a->floor + ", " + b->floor +
                    ")");
      continue;
    }
    const Room* indoors = a ? a : b;
    // Outside places lie at ground level, y = 0, so a door with one end outdoors needs its room's
    // floor surface there too.
    if (!(a && b) && std::abs(p.floor_y(*indoors)) > kEpsilon) {
      out.push_back(label + ": leads outside from \"" + indoors->floor +
                    "\", which is not at ground level");
      continue;
    }
    // Touching at a corner is not enough: contact() wants a common stretch with a length.
    auto c = contact(*p.place(d.from), *p.place(d.to));
    if (!c) {
      out.push_back(label + ": \"" + d.from + "\" and \"" + d.to + "\" share no wall");
      continue;
    }
    // One wall thickness is kept free at each end of the shared stretch. For a stretch 0-4.5 and
    // walls of 0.1 the opening must stay within 0.1-4.4: a door 1.2 wide fits centred at 0.7
    // (0.1-1.3) but not at 0.6 (0-1.2).
    Span inner{c->along.lo + t, c->along.hi - t};
    Span opening{d.at - d.width / 2, d.at + d.width / 2};
    if (!inner.contains(opening))
      out.push_back(label + ": the opening " + metres(opening.lo) + "-" + metres(opening.hi) +
                    " runs past the wall they share (" + metres(inner.lo) + "-" + metres(inner.hi) +
                    " along their " + side_name(c->side) + "/" + side_name(opposite(c->side)) +
                    " wall)");
  }
}

void check_windows(const Plan& p, Problems& out) {
  const double t = p.wall_thickness;
  for (std::size_t i = 0; i < p.windows.size(); ++i) {
    const Window& w = p.windows[i];
    std::string label =
        "windows[" + std::to_string(i) + "] (" + w.room + ", " + side_name(w.side) + ")";
    const Room* r = p.room(w.room);
    if (!r) {
      out.push_back(label + ": unknown room \"" + w.room + "\"");
      continue;
    }
    Span opening{w.at - w.width / 2, w.at + w.width / 2};
    Span wall = side_span(r->rect, w.side);
    // The same margin of one wall thickness at both ends as for doors, but measured on the whole
    // side of the room.
    if (!Span{wall.lo + t, wall.hi - t}.contains(opening)) {
      out.push_back(label + ": the opening " + metres(opening.lo) + "-" + metres(opening.hi) +
                    " runs past the wall (" + metres(wall.lo + t) + "-" + metres(wall.hi - t) +
                    ")");
      continue;
    }
    // The window must fit whole into a single outside stretch. On a side 0-10 with a neighbour
    // along 4-6 the stretches are 0-4 and 6-10, so a window over 3.5-4.5 is refused. Gardens do
    // not count as neighbours, so a window may look onto one.
    bool outside = false;
    for (const Span& s : outside_stretches(p, *r, w.side)) outside |= s.contains(opening);
    if (!outside) out.push_back(label + ": not on an outside wall");
  }
}

// Works on any plan, even one whose doors failed above, because openings() leaves out doors with
// an unknown end or no shared wall.
void check_openings_apart(const Plan& p, Problems& out) {
  for (const Room& r : p.rooms)
    for (Side s : kSides) {
      auto list = openings(p, r, s);
      // The list is sorted by where openings start, so testing neighbours is enough: if an opening
      // reaches into a later one, it also reaches into the one right after it. Heights play no
      // part, so a window above a door counts as overlapping. Openings that just meet pass.
      for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i].along.lo < list[i - 1].along.hi - kEpsilon)
          out.push_back(list[i - 1].source + " and " + list[i].source + " overlap in the " +
                        side_name(s) + " wall of \"" + r.name + "\"");
    }
}

void check_stairs(const Plan& p, Problems& out) {
  for (const Stairs& s : p.stairs) {
    std::string label = "stairs \"" + s.name + "\"";
    const Room* below = p.room(s.from);
    const Room* above = p.room(s.to);
    if (!below) out.push_back(label + ": unknown room \"" + s.from + "\"");
    if (!above) out.push_back(label + ": unknown room \"" + s.to + "\"");
    // The floors are tested here as well because floor_y() is asked for both rooms next. An
    // unknown floor is reported by check_names(), so nothing is added for it here.
    if (!below || !above || !p.floor(below->floor) || !p.floor(above->floor)) continue;
    double rise = p.floor_y(*above) - p.floor_y(*below);
    if (rise <= kEpsilon) {
      out.push_back(label + ": \"" + s.to + "\" must be on a higher floor than \"" + s.from + "\"");
      continue;
    }
    // The stairs' rectangle must lie inside both rooms, since they leave the lower one and arrive
    // in the upper one over the same ground.
    for (const Room* r : {below, above})
      if (!contains(r->rect, s.rect))
        out.push_back(label + " (" + describe(s.rect) + ") does not fit in \"" + r->name + "\" (" +
                      describe(r->rect) + ")");
    // The side named by `rises_towards` has its wall across the climb. North and south walls run
    // along x, so stairs rising that way have their length along z.
    double run = runs_along_x(s.rises_towards) ? s.rect.z.length() : s.rect.x.length();
    // The angle in degrees. A rise of 3.2 over a run of 4 gives about 38.7 and passes the limit of
    // 40; over a run of 3.5 it gives about 42.4 and is refused.
    double slope = std::atan2(rise, run) * 180 / std::numbers::pi;
    if (slope > kMaxStairSlope)
      out.push_back(label + ": " + metres(std::round(slope)) + " degrees is steeper than " +
                    metres(kMaxStairSlope) + "; make it longer than " + metres(run) + " m");
  }
}

void check_garden_walls(const Plan& p, Problems& out) {
  int gates = 0;
  for (const GardenWall& w : p.garden_walls) {
    std::string label = "garden wall \"" + w.name + "\"";
    if (!p.area(w.area)) out.push_back(label + ": unknown outside place \"" + w.area + "\"");
    bool along_z = std::abs(w.from_x - w.to_x) < kEpsilon;
    // Equal answers mean trouble either way: both false is a slanted wall, both true is a wall
    // whose ends coincide. along() below needs a straight wall, hence the `continue`.
    if (w.along_x() == along_z) {
      out.push_back(label + ": must run straight along x or along z, with a length");
      continue;
    }
    if (!w.gate) continue;
    // Counted before its position is tested, so a misplaced gate still counts towards the limit of
    // one.
    ++gates;
    if (!w.along().contains(*w.gate))
      out.push_back(label + ": the gate " + metres(w.gate->lo) + "-" + metres(w.gate->hi) +
                    " runs past the wall");
  }
  if (gates > 1) out.push_back("garden walls: only one may hold the main gate");
}

// Every room must be reachable from outside through doors and stairs.
void check_reachable(const Plan& p, Problems& out) {
  // Links go both ways, so it makes no difference which end of a door or stairs is written first.
  std::map<std::string, std::vector<std::string>> links;
  auto link = [&](const std::string& a, const std::string& b) {
    links[a].push_back(b);
    links[b].push_back(a);
  };
  for (const Door& d : p.doors) link(d.from, d.to);
  for (const Stairs& s : p.stairs) link(s.from, s.to);
  for (const Area& a : p.outside)
    for (const Area& b : p.outside)
      if (&a != &b && contact(a.rect, b.rect)) link(a.name, b.name);
  std::set<std::string> reached;
  // Starts from all outside places at once and follows links until nothing new turns up.
  std::vector<std::string> todo;
  for (const Area& a : p.outside) todo.push_back(a.name);
  while (!todo.empty()) {
    std::string n = todo.back();
    todo.pop_back();
    if (!reached.insert(n).second) continue;
    for (const auto& next : links[n]) todo.push_back(next);
  }
  if (p.outside.empty()) out.push_back("outside: at least one place is needed for the way in");
  for (const Room& r : p.rooms)
    if (!reached.contains(r.name))
      out.push_back("room \"" + r.name + "\" cannot be reached: no doors or stairs lead to it " +
                    "from outside");
}

}  // namespace

// Each check only appends to the list, and the ones before the last run whatever the others found,
// so one call shows as many problems as possible. They must therefore cope with unknown names
// themselves and not count on an earlier check having passed.
std::vector<std::string> check_plan(const Plan& plan) {
  Problems out;
  check_sizes(plan, out);
  check_floors(plan, out);
  check_names(plan, out);
  check_overlaps(plan, out);
  check_doors(plan, out);
  check_windows(plan, out);
  check_openings_apart(plan, out);
  check_stairs(plan, out);
  check_garden_walls(plan, out);
  // Reachability only means something once the doors themselves are sound.
  if (out.empty()) check_reachable(plan, out);
  return out;
}

}  // namespace ph::house

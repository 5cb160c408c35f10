/*
 * Reads a house plan from JSON into plain structs and answers lookups on the result. Each JSON
 * object is wrapped in a reader that checks types, appends readable messages to one shared error
 * list and remembers whether its own object was good. Reading goes on after a fault, so one run
 * can report many of them, but a single fault means no plan is returned. load_plan() runs the two
 * stages in order, shape first and then check_plan(), and joins the messages into one string.
 */
#include "game/house/house_plan.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>

#include <nlohmann/json.hpp>

namespace ph::house {
namespace {
using nlohmann::json;

std::string kind_of(const json& j) {
  if (j.is_null()) return "null";
  if (j.is_boolean()) return "true/false";
  if (j.is_number()) return "a number";
  if (j.is_string()) return "a string";
  if (j.is_array()) return "an array";
  return "an object";
}

constexpr const char* kColorShape = "expected [r, g, b] or [r, g, b, a] with whole numbers 0-255";

// `out` is written only when the whole colour is good, so a bad one leaves the caller's value
// alone. Three numbers keep the alpha of 255 set below.
bool read_rgba(const json& v, Rgba& out) {
  bool good = v.is_array() && (v.size() == 3 || v.size() == 4);
  Rgba c{0, 0, 0, 255};
  for (std::size_t i = 0; good && i < v.size(); ++i) {
    const json& e = v[i];
    // Whole numbers only: 255.0 is refused because JSON reads it as a float. An unsigned value too
    // big for int64 turns negative and fails the lower bound.
    good = e.is_number_integer() && e.get<std::int64_t>() >= 0 && e.get<std::int64_t>() <= 255;
    if (good) c[i] = static_cast<int>(e.get<std::int64_t>());
  }
  if (good) out = c;
  return good;
}

// Reads the fields of one JSON object, collecting what is wrong under a
// readable path such as rooms[2] "Kitchen".
class Entry {
 public:
  Entry(const json& j, std::string where, std::vector<std::string>& errors)
      : j_(j), where_(std::move(where)), errors_(errors) {
    // The readers below also test for an object, so calling them on a bad entry adds no further
    // messages.
    if (!j_.is_object()) fail("", "expected an object, got " + kind_of(j_));
  }

  bool ok() const { return ok_; }

  // Reports each key that is not in `keys`. A new field must be added to this list as well as
  // read, or plans that use it are rejected.
  void only(std::initializer_list<const char*> keys) {
    if (!j_.is_object()) return;
    std::set<std::string> allowed(keys.begin(), keys.end());
    for (const auto& [key, value] : j_.items()) {
      if (allowed.contains(key)) continue;
      std::string list;
      for (const char* k : keys) list += std::string(list.empty() ? "" : ", ") + k;
      fail("", "unknown key \"" + key + "\" (expected " + list + ")");
    }
  }

  // Returns a pointer into the document, or null when the key is absent, which is a fault only if
  // `required`. A key present with the value null is returned like any other, so it fails the
  // caller's type check even when optional.
  const json* get(const char* key, bool required) {
    if (!j_.is_object()) return nullptr;
    auto it = j_.find(key);
    if (it == j_.end()) {
      if (required) fail(key, "missing");
      return nullptr;
    }
    return &*it;
  }

  // On a fault, or when an optional key is absent, `out` keeps the value it had, which is how
  // defaults survive. An optional text that is present must still not be empty.
  void text(const char* key, std::string& out, bool required = true) {
    if (const json* v = get(key, required)) {
      if (v->is_string() && !v->get<std::string>().empty())
        out = v->get<std::string>();
      else
        fail(key, "expected a non-empty string, got " + kind_of(*v));
    }
  }

  void number(const char* key, double& out, bool required = true) {
    if (const json* v = get(key, required)) {
      if (v->is_number())
        out = v->get<double>();
      else
        fail(key, "expected a number, got " + kind_of(*v));
    }
  }

  void positive(const char* key, double& out, bool required = true) {
    number(key, out, required);
    // The test on ok_ stops a missing or mistyped number from being reported a second time as not
    // positive. It also holds back this message after an earlier fault in the same entry, which is
    // rejected anyway. For an absent optional key, the default in `out` is what gets checked.
    if (ok_ && out <= 0) fail(key, "must be more than 0");
  }

  void flag(const char* key, bool& out) {
    if (const json* v = get(key, false)) {
      if (v->is_boolean())
        out = v->get<bool>();
      else
        fail(key, "expected true or false, got " + kind_of(*v));
    }
  }

  // The entry's "name", which from then on also names it in messages.
  void name(std::string& out) {
    text("name", out);
    // Fields read before this call are reported by index alone, so most lists call name() first:
    // rooms[2].x then becomes rooms[2] "Kitchen".x.
    if (!out.empty()) where_ += " \"" + out + "\"";
  }

  void span(const char* key, Span& out) {
    if (auto v = two_numbers(key, "[from, to]")) {
      out = {(*v)[0], (*v)[1]};
      // Equal ends are refused too, so an accepted span has a length above zero: [2, 2] fails and
      // [2, 2.5] passes.
      if (out.hi <= out.lo) fail(key, "expected [from, to] with from < to");
    }
  }

  // A rectangle on the ground, as its "x" and "z" spans.
  void rect(Rect& out) {
    span("x", out.x);
    span("z", out.z);
  }

  void point(const char* key, double& x, double& z) {
    if (auto v = two_numbers(key, "[x, z]")) {
      x = (*v)[0];
      z = (*v)[1];
    }
  }

  void color(const char* key, Rgba& out, bool required = true) {
    const json* v = get(key, required);
    if (!v) return;
    if (!read_rgba(*v, out)) fail(key, kColorShape);
  }

  // For colours that may be left out: an absent key leaves the optional as it was, so the plan can
  // tell "none" from a chosen colour.
  void color(const char* key, std::optional<Rgba>& out) {
    const json* v = get(key, false);
    if (!v) return;
    Rgba c{};
    if (read_rgba(*v, c))
      out = c;
    else
      fail(key, kColorShape);
  }

  // A list of colours, each as color() reads it.
  void colors(const char* key, std::vector<Rgba>& out) {
    const json* v = get(key, false);
    if (!v) return;
    if (!v->is_array()) {
      fail(key, "expected a list of colours, got " + kind_of(*v));
      return;
    }
    for (std::size_t i = 0; i < v->size(); ++i) {
      Rgba c{};
      // A bad colour is skipped and reported by its index, such as pictures[1], while the rest of
      // the list is still read.
      if (read_rgba((*v)[i], c))
        out.push_back(c);
      else
        fail(std::string(key) + "[" + std::to_string(i) + "]", kColorShape);
    }
  }

  void side(const char* key, Side& out) {
    std::string name;
    text(key, name);
    // text() has already reported a missing or empty value, so a second message is avoided here.
    if (name.empty()) return;
    if (auto s = side_from_name(name))
      out = *s;
    else
      fail(key, "expected south, north, west or east, got \"" + name + "\"");
  }

  // An entry that is itself an object with its own fields.
  std::optional<Entry> child(const char* key, bool required) {
    const json* v = get(key, required);
    if (!v) return std::nullopt;
    Entry e(*v, where_ + "." + key, errors_);
    // This passes on just one fault, the child not being an object. Faults found later in the
    // child's fields do not reach this entry, so the caller must test the child after reading it
    // and call spoil().
    if (!e.ok()) ok_ = false;
    return e;
  }

  // Marks the entry bad when a part of it (already reported) was bad.
  void spoil() { ok_ = false; }

  void fail(const std::string& key, const std::string& what) {
    // An empty `key` puts the blame on the entry itself and not on one of its fields.
    errors_.push_back((key.empty() ? where_ : where_ + "." + key) + ": " + what);
    ok_ = false;
  }

 private:
  // A required pair of numbers in metres; `shape` shows their order.
  std::optional<std::array<double, 2>> two_numbers(const char* key, const char* shape) {
    const json* v = get(key, true);
    if (!v) return std::nullopt;
    // The size is tested before the elements, so [0] and [1] are read only when both exist.
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
      fail(key, std::string("expected ") + shape + " in metres");
      return std::nullopt;
    }
    return std::array{(*v)[0].get<double>(), (*v)[1].get<double>()};
  }

  // The document and the error list are held by reference and must outlive the entry.
  const json& j_;
  std::string where_;
  std::vector<std::string>& errors_;
  bool ok_ = true;
};

// Calls `read` for each element of the array `key`; false if anything failed.
template <class F>
bool each(const json& doc, const char* key, bool required, std::vector<std::string>& errors,
          F read) {
  // `doc` must be an object here. read_plan() makes sure of that before its first call.
  auto it = doc.find(key);
  if (it == doc.end()) {
    if (required) errors.push_back(std::string(key) + ": missing");
    // An absent optional list counts as success and an absent required one as failure.
    return !required;
  }
  if (!it->is_array()) {
    errors.push_back(std::string(key) + ": expected an array, got " + kind_of(*it));
    return false;
  }
  bool ok = true;
  for (std::size_t i = 0; i < it->size(); ++i) {
    Entry e((*it)[i], std::string(key) + "[" + std::to_string(i) + "]", errors);
    // `read` sees objects only. A bad element does not stop the loop, so later ones are still
    // checked.
    if (e.ok()) read(e);
    ok = ok && e.ok();
  }
  return ok;
}

}  // namespace

bool GardenWall::along_x() const {
  // Any wall whose ends differ in z by kEpsilon or more counts as running along z, whatever its x
  // values are.
  return std::abs(from_z - to_z) < kEpsilon;
}

Span GardenWall::along() const {
  // The ends may be given in either order: from x = 5 to x = 2 gives the span 2 to 5.
  return along_x() ? Span{std::min(from_x, to_x), std::max(from_x, to_x)}
                   : Span{std::min(from_z, to_z), std::max(from_z, to_z)};
}

// Returns the first match or null. The pointer leads into the plan's own vector, so it is valid
// only while the plan lives and that vector is unchanged. room(), area() and place() work the same
// way.
const Floor* Plan::floor(const std::string& name) const {
  for (const auto& f : floors)
    if (f.name == name) return &f;
  return nullptr;
}

const Room* Plan::room(const std::string& name) const {
  for (const auto& r : rooms)
    if (r.name == name) return &r;
  return nullptr;
}

const Area* Plan::area(const std::string& name) const {
  for (const auto& a : outside)
    if (a.name == name) return &a;
  return nullptr;
}

const Rect* Plan::place(const std::string& name) const {
  // Rooms are searched first, so a room hides an outside place of the same name.
  if (const Room* r = room(name)) return &r->rect;
  if (const Area* a = area(name)) return &a->rect;
  return nullptr;
}

double Plan::floor_y(const Room& r) const {
  const Floor* f = floor(r.floor);
  // An unknown floor gives 0, which a caller cannot tell from a floor that really lies at 0.
  return f ? f->y : 0;
}

// Checks the shape of the data: keys, types and simple ranges. Whether names refer to something
// that exists is not looked at here, so a door to an unknown room still reads well.
std::optional<Plan> read_plan(const nlohmann::json& doc, std::vector<std::string>& errors) {
  Entry top(doc, "plan", errors);
  if (!top.ok()) return std::nullopt;
  // Includes the lists that each() reads further down, since they are keys of the same object.
  top.only({"wall_thickness", "ceiling_height", "slab", "door_height", "window_sill", "window_top",
            "colors", "materials", "floors", "rooms", "outside", "doors", "windows", "stairs",
            "garden_walls"});
  Plan p;
  top.positive("wall_thickness", p.wall_thickness);
  top.positive("ceiling_height", p.ceiling_height);
  top.positive("slab", p.slab);
  top.positive("door_height", p.door_height);
  top.positive("window_sill", p.window_sill);
  top.positive("window_top", p.window_top);
  if (auto colors = top.child("colors", true); colors && colors->ok()) {
    colors->only({"facade", "ceiling", "door", "window", "gate"});
    colors->color("facade", p.facade_color);
    colors->color("ceiling", p.ceiling_color);
    colors->color("door", p.door_color);
    colors->color("window", p.window_color);
    colors->color("gate", p.gate_color);
    // The messages are already in `errors`, but `top` has its own flag and would still count as
    // good without this.
    if (!colors->ok()) top.spoil();
  }
  if (auto materials = top.child("materials", false); materials && materials->ok()) {
    materials->only({"facade", "ceiling", "door", "gate"});
    materials->text("facade", p.facade_material, false);
    materials->text("ceiling", p.ceiling_material, false);
    materials->text("door", p.door_material, false);
    materials->text("gate", p.gate_material, false);
    if (!materials->ok()) top.spoil();
  }
  bool ok = top.ok();
  // `&=` always evaluates its right side, so the later lists are read even after a failure. With
  // && the first bad list would hide the faults in the rest.
  ok &= each(doc, "floors", true, errors, [&](Entry& e) {
    Floor f;
    e.only({"name", "y"});
    e.text("name", f.name);
    e.number("y", f.y);
    // Bad entries are stored as well, which does no harm because the whole plan is dropped at the
    // end if anything failed.
    p.floors.push_back(f);
  });
  ok &= each(doc, "rooms", true, errors, [&](Entry& e) {
    Room r;
    e.name(r.name);
    e.only({"name", "floor", "x", "z", "wall_color", "floor_color", "wall_material",
            "floor_material", "rug", "curtains", "pictures"});
    e.color("rug", r.rug);
    e.color("curtains", r.curtains);
    e.colors("pictures", r.pictures);
    e.text("wall_material", r.wall_material, false);
    e.text("floor_material", r.floor_material, false);
    e.text("floor", r.floor);
    e.rect(r.rect);
    e.color("wall_color", r.wall_color);
    e.color("floor_color", r.floor_color);
    p.rooms.push_back(r);
  });
  ok &= each(doc, "outside", true, errors, [&](Entry& e) {
    Area a;
    e.name(a.name);
    e.only({"name", "x", "z", "color", "material"});
    e.text("material", a.material, false);
    e.rect(a.rect);
    e.color("color", a.color);
    p.outside.push_back(a);
  });
  ok &= each(doc, "doors", true, errors, [&](Entry& e) {
    Door d;
    e.only({"between", "at", "width", "swing"});
    const json* between = e.get("between", true);
    if (between && between->is_array() && between->size() == 2 && (*between)[0].is_string() &&
        (*between)[1].is_string()) {
      d.from = (*between)[0].get<std::string>();
      d.to = (*between)[1].get<std::string>();
    } else if (between) {
      // Reached only when the key is there but has the wrong shape, as get() has already reported
      // a missing one.
      e.fail("between", "expected [\"room\", \"room or outside place\"]");
    }
    e.number("at", d.at);
    e.positive("width", d.width);
    e.flag("swing", d.swing);
    p.doors.push_back(d);
  });
  ok &= each(doc, "windows", false, errors, [&](Entry& e) {
    Window w;
    e.only({"room", "wall", "at", "width", "name"});
    e.text("room", w.room);
    e.side("wall", w.side);
    e.number("at", w.at);
    e.positive("width", w.width);
    e.text("name", w.name, false);
    p.windows.push_back(w);
  });
  ok &= each(doc, "stairs", false, errors, [&](Entry& e) {
    Stairs s;
    e.name(s.name);
    e.only({"name", "from", "to", "x", "z", "rises_towards", "thickness", "rail_height", "color",
            "rail_color", "material", "rail_material"});
    e.text("material", s.material, false);
    e.text("rail_material", s.rail_material, false);
    e.text("from", s.from);
    e.text("to", s.to);
    e.rect(s.rect);
    e.side("rises_towards", s.rises_towards);
    e.positive("thickness", s.thickness, false);
    e.positive("rail_height", s.rail_height, false);
    e.color("color", s.color);
    e.color("rail_color", s.rail_color);
    p.stairs.push_back(s);
  });
  ok &= each(doc, "garden_walls", false, errors, [&](Entry& e) {
    GardenWall w;
    e.name(w.name);
    e.only({"name", "area", "from", "to", "height", "thickness", "color", "material", "gate"});
    e.text("material", w.material, false);
    e.text("area", w.area);
    e.point("from", w.from_x, w.from_z);
    e.point("to", w.to_x, w.to_z);
    e.positive("height", w.height);
    e.positive("thickness", w.thickness);
    e.color("color", w.color);
    if (auto gate = e.child("gate", false); gate && gate->ok()) {
      gate->only({"at", "width"});
      double at = 0, width = 0;
      gate->number("at", at);
      gate->positive("width", width);
      // The plan gives the middle and the width, but the gate is stored as a span: at 3 with width
      // 2 becomes 2 to 4. It is set only when both numbers are good.
      if (gate->ok())
        w.gate = Span{at - width / 2, at + width / 2};
      else
        e.spoil();
    }
    p.garden_walls.push_back(w);
  });
  if (!ok) return std::nullopt;
  return p;
}

std::optional<Plan> load_plan(const nlohmann::json& doc, std::string& error) {
  std::vector<std::string> problems;
  auto plan = read_plan(doc, problems);
  // check_plan() runs only on a plan that was read without faults, so its messages never mix with
  // those from reading.
  if (plan) problems = check_plan(*plan);
  if (problems.empty()) return plan;
  error.clear();
  // Joins the messages on one line, as in: doors: missing; rooms[0].floor: missing.
  for (std::size_t i = 0; i < problems.size(); ++i) error += (i ? "; " : "") + problems[i];
  return std::nullopt;
}

}  // namespace ph::house

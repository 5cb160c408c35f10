/*
 * Checks the way from a house plan in JSON to the objects generated from it: load_plan turns the
 * document into a Plan or an error text, and build_house turns a Plan into a JSON list of named
 * objects. The error cases change one thing in small_plan through a BadPlan and look for the
 * message. The geometry tests find generated objects by name with child and carry nested positions
 * and rotations down with place, so that they compare world points with the plan. The loops over
 * doors and room dressing also count what they met, so that one which matches nothing fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include "engine/core/math.hpp"
#include "engine/scene_files/json_file.hpp"
#include "game/house/house_builder.hpp"
#include "game/house/house_plan.hpp"
#include "game/house/room_walls.hpp"

namespace ph::house {
namespace {
using nlohmann::json;

// EXPECT is used because the ASSERT macros return without a value and do not compile in a function
// that returns one. After a failed read the caller gets a null document and the test goes on,
// already marked as failed.
json real_plan_json() {
  std::string error;
  auto doc =
      read_json_file(std::string(PH_TEST_DATA_DIR) + "/scenes/pieces/house_plan.json", error);
  EXPECT_TRUE(doc) << error;
  return doc ? *doc : json();
}

// An unreadable plan gives an empty Plan, so the caller still has an object to work on after the
// failure is recorded.
Plan real_plan() {
  std::string error;
  auto plan = load_plan(real_plan_json(), error);
  EXPECT_TRUE(plan) << error;
  return plan ? *plan : Plan{};
}

// Two rooms and a loft over the first, with a ramp, a yard in front and a
// window: small enough that each bad case below changes one thing.
json small_plan() {
  // Hall and Den meet at x = 4 and Loft lies over Hall, so the ramp is the one way up. It climbs
  // 3.2 m over a run of 6 m, about 28 degrees. The cases below rely on these numbers and on the
  // order of the lists, since they change entries by index.
  return json::parse(R"({
    "wall_thickness": 0.1, "ceiling_height": 3, "slab": 0.2, "door_height": 2.1,
    "window_sill": 0.9, "window_top": 2.1,
    "colors": { "facade": [200, 200, 200], "ceiling": [250, 250, 250], "door": [120, 80, 40],
                "window": [170, 210, 255, 120], "gate": [50, 50, 50] },
    "floors": [ { "name": "ground", "y": 0 }, { "name": "upper", "y": 3.2 } ],
    "rooms": [
      { "name": "Hall", "floor": "ground", "x": [0, 4], "z": [0, 8],
        "wall_color": [230, 220, 200], "floor_color": [150, 110, 80] },
      { "name": "Den", "floor": "ground", "x": [4, 8], "z": [0, 8],
        "wall_color": [90, 170, 90], "floor_color": [150, 110, 80] },
      { "name": "Loft", "floor": "upper", "x": [0, 4], "z": [0, 8],
        "wall_color": [230, 220, 200], "floor_color": [150, 110, 80] } ],
    "outside": [ { "name": "Yard", "x": [-4, 12], "z": [-6, 0], "color": [90, 160, 70] } ],
    "doors": [
      { "between": ["Hall", "Yard"], "at": 2.5, "width": 1.4, "swing": true },
      { "between": ["Hall", "Den"], "at": 4, "width": 1.2 } ],
    "windows": [ { "room": "Den", "wall": "south", "at": 6, "width": 1.2 } ],
    "stairs": [ { "name": "Steps", "from": "Hall", "to": "Loft", "x": [0, 1.5], "z": [1, 7],
                  "rises_towards": "north", "color": [150, 110, 80],
                  "rail_color": [110, 70, 40] } ],
    "garden_walls": [ { "name": "Yard wall", "area": "Yard", "from": [-4, -6], "to": [12, -6],
                        "height": 2, "thickness": 0.3, "color": [180, 170, 160],
                        "gate": { "at": 2.5, "width": 3 } } ]
  })");
}

// Gives an empty text for a plan that loads and the loader's error otherwise, so one string
// comparison covers both outcomes.
std::string problems(const json& doc) {
  std::string error;
  return load_plan(doc, error) ? "" : error;
}

TEST(HousePlan, TheShippedPlanAndTheSmallOneAreSound) {
  EXPECT_EQ(problems(real_plan_json()), "");
  EXPECT_EQ(problems(small_plan()), "");
}

// The change is a plain function pointer, so the lambdas in the table must not capture anything.
// The message need only be part of the error text.
struct BadPlan {
  const char* name;
  void (*change)(json&);
  const char* message;
};
// GoogleTest finds this by argument type and uses it to show the parameter. Without it a failing
// case would be printed as raw bytes, and as the suite has no name generator its tests are told
// apart by index alone.
void PrintTo(const BadPlan& c, std::ostream* os) {
  *os << c.name;
}

class HousePlanErrors : public testing::TestWithParam<BadPlan> {};

// The change works on a fresh copy of the small plan, so no case sees what another did. A plan
// that loads by mistake gives an empty text, in which no message is found, and fails too.
TEST_P(HousePlanErrors, NameWhatIsWrong) {
  json doc = small_plan();
  GetParam().change(doc);
  EXPECT_NE(problems(doc).find(GetParam().message), std::string::npos) << problems(doc);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HousePlanErrors,
    testing::Values(
        BadPlan{"OverlappingRooms",
                [](json& p) {
                  // Den now starts at 3 while Hall still ends at 4, which makes a strip one metre
                  // wide belong to both.
                  p["rooms"][1]["x"] = {3, 8};
                },
                "rooms \"Hall\" (x 0-4, z 0-8) and \"Den\" (x 3-8, z 0-8) overlap on floor "
                "\"ground\""},
        BadPlan{"DoorNotOnASharedWall",
                [](json& p) {
                  // Moving Den to 5-9 leaves a gap of one metre after Hall's edge at x = 4, so the
                  // door between them has no wall to stand in.
                  p["rooms"][1]["x"] = {5, 9};
                },
                "doors[1] (Hall - Den): \"Hall\" and \"Den\" share no wall"},
        BadPlan{"DoorPastTheSharedWall", [](json& p) { p["doors"][1]["at"] = 7.6; },
                "doors[1] (Hall - Den): the opening 7-8.2 runs past the wall they share "
                "(0.1-7.9 along their east/west wall)"},
        BadPlan{"NarrowDoor", [](json& p) { p["doors"][1]["width"] = 0.9; },
                "doors[1] (Hall - Den) is 0.9 m wide; doors need at least 1.2 m"},
        BadPlan{"UnknownRoomInADoor", [](json& p) { p["doors"][1]["between"][1] = "Kichen"; },
                "doors[1] (Hall - Kichen): unknown room \"Kichen\""},
        BadPlan{"WindowOnAnInnerWall",
                [](json& p) {
                  // Den's west wall at x = 4 is the one it shares with Hall, so a window there
                  // would look into another room.
                  p["windows"][0]["wall"] = "west";
                  p["windows"][0]["at"] = 6;
                },
                "windows[0] (Den, west): not on an outside wall"},
        BadPlan{"OpeningsOverlap",
                [](json& p) {
                  // The first window spans 5.4-6.6 and the new one 6.2-7.4, so they share 6.2-6.6
                  // of the south wall.
                  p["windows"].push_back(
                      {{"room", "Den"}, {"wall", "south"}, {"at", 6.8}, {"width", 1.2}});
                },
                "windows[0] and windows[1] overlap in the south wall of \"Den\""},
        BadPlan{"RoomWithoutAWayIn", [](json& p) { p["stairs"] = json::array(); },
                "room \"Loft\" cannot be reached"},
        BadPlan{"SteepStairs",
                [](json& p) {
                  // A run of 2 m for a rise of 3.2 m gives atan(3.2 / 2), about 58 degrees.
                  p["stairs"][0]["z"] = {1, 3};
                },
                "stairs \"Steps\": 58 degrees is steeper than 40"},
        BadPlan{"RoomNamedLikeAProp", [](json& p) { p["rooms"][1]["name"] = "oven"; },
                "room \"oven\": the name is taken by an object the game looks up"},
        BadPlan{"BadValue",
                [](json& p) {
                  p["rooms"][1]["x"] = {8, 4};
                },
                "rooms[1] \"Den\".x: expected [from, to] with from < to"},
        BadPlan{"UnknownKey",
                [](json& p) {
                  // A misspelt key has to be refused by name; if it were ignored, the plan's
                  // author would not learn that the value had no effect.
                  p["rooms"][0]["colour"] = {1, 2, 3};
                },
                "rooms[0] \"Hall\": unknown key \"colour\""},
        BadPlan{"BadPictureColour",
                [](json& p) {
                  // The first picture colour is valid and the second has two numbers, so the
                  // message must point at index 1 and not at the list as a whole.
                  p["rooms"][1]["pictures"] = {{10, 20, 30}, {1, 2}};
                },
                "rooms[1] \"Den\".pictures[1]: expected [r, g, b] or [r, g, b, a] with whole "
                "numbers 0-255"}));

// A solid stretch is one piece of full height. Over an opening a piece is left above its top, and
// below its bottom if that is off the floor: the window from 0.9 to 2.1 leaves 0-0.9 and 2.1-3.2,
// the door just 2.1-3.2.
TEST(HouseWalls, PiecesLeaveEveryOpeningClear) {
  Opening door;
  door.along = {2, 3.2};
  door.top = 2.1;
  Opening window;
  window.along = {4, 5};
  window.bottom = 0.9;
  window.top = 2.1;
  auto pieces = cut_wall({0, 6}, 3.2, {door, window});
  std::vector<std::string> got;
  for (const WallPiece& p : pieces) {
    std::ostringstream s;
    // Comparing text also settles rounding: the stream prints six significant digits, so a tiny
    // error in a sum such as 3.2 does not show.
    s << p.along.lo << "-" << p.along.hi << " @" << p.bottom << "-" << p.top;
    got.push_back(s.str());
  }
  EXPECT_EQ(got, (std::vector<std::string>{"0-2 @0-3.2", "2-3.2 @2.1-3.2", "3.2-4 @0-3.2",
                                           "4-5 @0-0.9", "4-5 @2.1-3.2", "5-6 @0-3.2"}));
}

// World position of a point given in the local space of a generated object.
struct Placed {
  Vec3 position;
  Quat rotation;
};
Vec3 vec(const json& a) {
  return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}
// Combines one object with its parent's world placement. The local position is turned by the
// parent's rotation before it is added, and the object's own rotation is applied after the
// parent's. An object without one of these keys keeps the parent's value, so calls can be nested
// from the root downwards.
Placed place(const json& o, const Placed& parent) {
  Placed p = parent;
  if (o.contains("position"))
    p.position = parent.position + parent.rotation.rotate(vec(o["position"]));
  if (o.contains("rotation")) p.rotation = parent.rotation * Quat::euler(vec(o["rotation"]));
  return p;
}
// Gives the first object of that name, or null. The pointer leads into the list passed in, so that
// list must outlive it; do not call this with a temporary.
const json* child(const json& list, const std::string& name) {
  for (const json& o : list)
    if (o.value("name", "") == name) return &o;
  return nullptr;
}

// The ramp is a tilted box, so its centre says little about where the player steps on and off. The
// test takes the middle of the two short edges of the top face instead and expects a climb from y
// = 0 at z = 2 to y = 3.2 at z = 12.
TEST(HouseBuild, RampTopMeetsTheHallFloorAndTheLanding) {
  json house = build_house(real_plan());
  const json* stairs = child(house, "Staircase");
  ASSERT_TRUE(stairs);
  const json* ramp = child((*stairs)["children"], "Staircase ramp");
  ASSERT_TRUE(ramp);
  Placed at = place(*ramp, place(*stairs, {}));
  const json& size = (*ramp)["components"][0]["size"];
  float half_thick = size[1].get<float>() / 2, half_len = size[2].get<float>() / 2;
  // Thickness lies along the box's own Y and length along its Z. Half the thickness upwards
  // reaches the walking surface, and half the length either way reaches its ends.
  Vec3 bottom = at.position + at.rotation.rotate({0, half_thick, -half_len});
  Vec3 top = at.position + at.rotation.rotate({0, half_thick, half_len});
  EXPECT_NEAR(bottom.y, 0, 0.005);
  EXPECT_NEAR(bottom.z, 2, 0.005);
  EXPECT_NEAR(top.y, 3.2, 0.005);
  EXPECT_NEAR(top.z, 12, 0.005);
  EXPECT_NEAR(top.x, 1, 0.005);
}

TEST(HouseBuild, DoorLeavesFillTheirOpeningAndSwingIntoTheirRoom) {
  const Plan plan = real_plan();
  json house = build_house(plan);
  int leaves = 0;
  for (const Door& d : plan.doors) {
    // Openings without a swinging leaf have nothing to look for.
    if (!d.swing) continue;
    const json* room = child(house, d.from);
    ASSERT_TRUE(room) << d.from;
    // The leaf of this door: the door0 of the room whose middle is nearest the opening.
    auto c = contact(*plan.place(d.from), *plan.place(d.to));
    ASSERT_TRUE(c);
    double line = side_line(*plan.place(d.from), c->side);
    // The leaf's middle is expected 1.04 m above the floor of the room it hangs in.
    float y = float(plan.floor_y(*plan.room(d.from))) + 1.04f;
    // "at" counts along the wall, so it is an x for a wall that runs along x and a z otherwise;
    // the line of the wall gives the other coordinate.
    Vec3 opening = runs_along_x(c->side) ? Vec3{float(d.at), y, float(line)}
                                         : Vec3{float(line), y, float(d.at)};
    bool found = false;
    for (const json& o : (*room)["children"]) {
      if (o["name"] != "door0") continue;
      Placed at = place(o, place(*room, {}));
      const json& collider = o["components"][0];
      ASSERT_EQ(collider["layer"], 8);
      // The collider's centre lies away from the object's origin, which is the point the leaf
      // turns about. That offset makes the middle move when the rotation changes.
      Vec3 local = vec(collider["center"]);
      Vec3 middle = at.position + at.rotation.rotate(local);
      // A room can hold several objects named door0, so position decides: a leaf belongs to this
      // opening if its middle is within 1 cm of it.
      if (length(middle - opening) > 0.01f) continue;
      found = true;
      // Swung open, the leaf's middle moves off the wall line into `from`.
      const json& state = o["components"][2]["states"][0];
      ASSERT_EQ(state["name"], "dooranim");
      // The last key of the state is the fully open pose, given relative to the leaf's closed
      // rotation.
      Quat open = at.rotation * Quat::euler(vec(state["keys"].back()["rotation"]));
      Vec3 swung = at.position + open.rotate(local);
      const Rect& r = *plan.place(d.from);
      // The bounds are strict, so a leaf that stayed on the wall line or swung to the other side
      // would fail.
      EXPECT_TRUE(swung.x > r.x.lo && swung.x < r.x.hi && swung.z > r.z.lo && swung.z < r.z.hi)
          << d.from << " door swings to " << swung.x << ", " << swung.z;
    }
    EXPECT_TRUE(found) << "no leaf in the opening of the door from " << d.from << " to " << d.to;
    ++leaves;
  }
  // Guards against a plan without swinging doors, for which the loop would check nothing.
  EXPECT_GT(leaves, 0);
}

}  // namespace
}  // namespace ph::house

namespace ph::house {
namespace {

// Where a roof part's top face reaches along its own X: the two ends.
std::pair<Vec3, Vec3> ends_along_x(const json& part, const Placed& parent) {
  Placed at = place(part, parent);
  const json& size = part["components"][0]["size"];
  const float hx = size[0].get<float>() / 2, hy = size[1].get<float>() / 2;
  // Both points lie on the top face, half the height above the centre, and midway along the part's
  // Z. A tilted part therefore gives two different heights.
  return {at.position + at.rotation.rotate({-hx, hy, 0}),
          at.position + at.rotation.rotate({hx, hy, 0})};
}

// A one-storey room gets a roof of its own, sloping down away from the
// taller part of the house it leans on; rooms under another storey get none.
TEST(HouseBuild, AOneStoreyWingHasItsOwnRoofFallingAwayFromTheHouse) {
  std::string error;
  auto plan = load_plan(small_plan(), error);
  ASSERT_TRUE(plan) << error;
  json house = build_house(*plan);
  EXPECT_TRUE(child(house, "Roof"));
  EXPECT_FALSE(child(house, "Hall roof"));
  const json* wing = child(house, "Den roof");
  ASSERT_TRUE(wing);
  const json* slope = child((*wing)["children"], "Den roof slope");
  ASSERT_TRUE(slope);
  auto [west, east] = ends_along_x(*slope, place(*wing, {}));
  // High against the loft's wall at x = 4, low past the Den's east wall at x = 8.
  EXPECT_NEAR(west.x, 3.9, 0.05);
  EXPECT_GT(west.y, 3.2f + 1.0f);
  EXPECT_GT(east.x, 8.1f);
  EXPECT_LT(east.y, 3.2f + 0.2f);
  // One component, a MeshRenderer, means that the wing's roof has no collider.
  for (const json& part : (*wing)["children"]) {
    ASSERT_EQ(part["components"].size(), 1u) << part["name"];
    EXPECT_EQ(part["components"][0]["type"], "MeshRenderer") << part["name"];
  }
  // The main roof still covers only the loft.
  const json* roof = child(house, "Roof");
  // The middle of Loft's 0-4 in x is 2; a roof that also covered Den up to x = 8 would sit further
  // east.
  EXPECT_NEAR((*roof)["position"][0].get<double>(), 2, 1e-6);
}

// "The last bedroom" is the last door a player passes walking the upper
// corridor away from the stairs; only the end door lies beyond it.
TEST(HouseBuild, TheLastBedroomIsTheLastDoorAlongTheUpperCorridor) {
  const Plan plan = real_plan();
  const Room& corridor = *plan.room("Upper corridor");
  std::string last;
  double farthest = -1;
  for (const Door& d : plan.doors) {
    // The room at the far end of the door, whichever way round the plan lists the pair. It has a
    // meaning just for doors that touch the corridor, which the next line makes sure of.
    const std::string other = d.from == corridor.name ? d.to : d.from;
    if (d.from != corridor.name && d.to != corridor.name) continue;
    auto c = contact(corridor.rect, *plan.place(other));
    ASSERT_TRUE(c) << other;
    if (!runs_along_x(c->side)) continue;  // the doors at the corridor's ends
    // Farther along means a larger x here. The search starts from -1, so a door at or below that
    // would not be picked up.
    if (d.at > farthest) farthest = d.at, last = other;
  }
  EXPECT_EQ(last, "Last bedroom");
}

// Lights, curtains, pictures and rugs are seen only, and each stays in the
// room that lists it, between its floor and ceiling.
TEST(HouseBuild, DressingIsSeenOnlyAndStaysInItsRoom) {
  const Plan plan = real_plan();
  json house = build_house(plan);
  std::map<std::string, int> seen;
  for (const Room& r : plan.rooms) {
    const json* room = child(house, r.name);
    ASSERT_TRUE(room) << r.name;
    const Placed in_room = place(*room, {});
    for (const json& o : (*room)["children"]) {
      const std::string name = o["name"];
      std::string kind;
      // The spaces keep these words from matching inside longer ones. " rug" has none after it, so
      // a name may end there.
      for (const char* k : {" rug", " curtain ", " picture ", " light "})
        if (name.find(k) != std::string::npos) kind = k;
      if (kind.empty()) continue;
      ++seen[kind];
      ASSERT_EQ(o["components"].size(), 1u) << name;
      EXPECT_EQ(o["components"][0]["type"], "MeshRenderer") << name;
      Vec3 at = place(o, in_room).position;
      const float y = float(plan.floor_y(r));
      // Tests the object's origin, not its full extent, against the room's rectangle and height.
      EXPECT_TRUE(at.x > r.rect.x.lo && at.x < r.rect.x.hi && at.z > r.rect.z.lo &&
                  at.z < r.rect.z.hi && at.y > y && at.y < y + float(plan.ceiling_height))
          << name << " at " << at.x << ", " << at.y << ", " << at.z;
    }
  }
  // A kind that was not met reads as 0 from the map and fails, so renaming the generated objects
  // cannot quietly empty this test.
  for (const char* k : {" rug", " curtain ", " picture ", " light "}) EXPECT_GT(seen[k], 3) << k;
}

}  // namespace
}  // namespace ph::house

#pragma once
// The house as a compact plan (scenes/pieces/house_plan.json): floors, rooms
// as rectangles, the doors and windows in their walls, the stairs and the
// gardens around. read_plan() takes the JSON apart; check_plan() makes sure
// the plan can be built and walked, naming every problem it finds.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/house/plan_geometry.hpp"

namespace ph::house {

// Narrower doors leave an agent of radius 0.3 m less than 0.6 m to squeeze through.
constexpr double kMinDoorWidth = 1.2;
// The steepest ramp the teacher's navigation still walks.
constexpr double kMaxStairSlope = 40;

using Rgba = std::array<int, 4>;  // 0-255

struct Floor {
  std::string name;
  double y = 0;  // surface
};

struct Room {
  std::string name;
  std::string floor;
  Rect rect;
  Rgba wall_color{};
  Rgba floor_color{};
  // Names from scenes/materials.json for the windowed picture; may be empty.
  std::string wall_material, floor_material;
  // Dressing, seen only: a rug in the middle, curtains at the windows and
  // framed pictures on walls without openings (one for each colour).
  std::optional<Rgba> rug, curtains;
  std::vector<Rgba> pictures;
};

// A place outside at ground level: a garden or the road.
struct Area {
  std::string name;
  Rect rect;
  Rgba color{};
  std::string material;
};

struct Door {
  std::string from, to;  // rooms or areas; a leaf swings into `from`
  double at = 0;         // centre along the wall
  double width = 0;
  bool swing = false;
};

struct Window {
  std::string room;
  Side side = Side::south;
  double at = 0;
  double width = 0;
  std::string name = "window";
};

struct Stairs {
  std::string name;
  std::string from, to;  // room below, room above
  Rect rect;
  Side rises_towards = Side::north;
  double thickness = 0.3;
  double rail_height = 1;
  Rgba color{};
  Rgba rail_color{};
  std::string material, rail_material;
};

// A straight garden wall or fence, at most one of them with the main gate.
struct GardenWall {
  std::string name;
  std::string area;  // holds the pieces
  double from_x = 0, from_z = 0, to_x = 0, to_z = 0;
  double height = 2;
  double thickness = 0.2;
  Rgba color{};
  std::string material;
  std::optional<Span> gate;  // along the wall

  // Runs along x when both ends share a z; check_plan refuses a slanted wall.
  bool along_x() const;
  // The stretch from end to end, along its direction.
  Span along() const;
};

struct Plan {
  double wall_thickness = 0.1;
  double ceiling_height = 3;
  double slab = 0.2;
  double door_height = 2.1;
  double window_sill = 0.9;
  double window_top = 2.1;
  Rgba facade_color{}, ceiling_color{}, door_color{}, window_color{}, gate_color{};
  std::string facade_material, ceiling_material, door_material, gate_material;
  std::vector<Floor> floors;
  std::vector<Room> rooms;
  std::vector<Area> outside;
  std::vector<Door> doors;
  std::vector<Window> windows;
  std::vector<Stairs> stairs;
  std::vector<GardenWall> garden_walls;

  const Floor* floor(const std::string& name) const;
  const Room* room(const std::string& name) const;
  const Area* area(const std::string& name) const;
  // A room's or an area's rectangle.
  const Rect* place(const std::string& name) const;
  // Floor surface of a room.
  double floor_y(const Room& r) const;
  // Height of a storey's walls: the room plus the slab above it.
  double wall_height() const { return ceiling_height + slab; }
};

// Reads the JSON; returns nothing when a value is missing or of the wrong
// kind, with every such problem in `errors` ("rooms[2] \"Kitchen\".x: ...").
std::optional<Plan> read_plan(const nlohmann::json& doc, std::vector<std::string>& errors);
// Every reason the plan cannot be built or walked; empty when it is sound.
std::vector<std::string> check_plan(const Plan& plan);
// Both, with the problems joined into one message.
std::optional<Plan> load_plan(const nlohmann::json& doc, std::string& error);

}  // namespace ph::house

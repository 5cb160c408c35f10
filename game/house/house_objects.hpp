#pragma once
// Object descriptions, in the scene-file format, for the pieces of the house:
// static boxes, door leaves, window panes and the main gate. Positions are
// local to the parent object; numbers are rounded to the millimetre.
#include <string>

#include <nlohmann/json.hpp>

#include "game/house/house_plan.hpp"

namespace ph::house {

// Layer of everything the player opens; the navigation mesh leaves it out so
// that closed doors do not cut the house into pieces.
constexpr int kInteractableLayer = 8;

struct V3 {
  double x = 0, y = 0, z = 0;
  V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  V3 operator*(double k) const { return {x * k, y * k, z * k}; }
};

nlohmann::json to_json(const V3& v);
nlohmann::json to_json(const Rgba& c);

// A solid box: BoxCollider and MeshRenderer of the same size, on layer 0.
// `material` (may be empty) names its surface in scenes/materials.json.
nlohmann::json solid_box(const std::string& name, const V3& center, const V3& size,
                         const Rgba& color, const V3& rotation = {},
                         const std::string& material = {});

// Yaw (degrees about Y) that turns an object's forward (+Z) towards `s`.
double yaw_towards(Side s);

// The parts that open; each is hinged at its object's origin (which the
// caller places) and reaches `width` along the object's +X.
//
// A door leaf standing on the floor; "dooranim" swings it towards its +Z.
nlohmann::json door_leaf(double yaw, double width, double height, const Rgba& color,
                         const std::string& material = {});
// A window pane from the sill up; switching its animator on swings it open towards +Z.
nlohmann::json window_pane(const std::string& name, double yaw, double width, double height,
                           const Rgba& color);
// The main gate across its opening, origin in the middle; its part "mian"
// swings towards the gate's +Z.
nlohmann::json main_gate(double yaw, double width, double height, double thickness,
                         const Rgba& color, const std::string& material = {});

}  // namespace ph::house

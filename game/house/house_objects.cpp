/*
 * Builds the JSON for solid boxes and for the parts that swing open, with lengths, positions and
 * angles rounded on the way out. Door leaves and window panes share one hinged shape, whose origin
 * is the hinge, while the main gate puts its hinge on a child object so that its own origin can
 * stay in the middle of the opening. Nothing is kept between calls: each function returns a
 * finished object, and the caller adds the position of the hinged parts and the gate.
 */
#include "game/house/house_objects.hpp"

#include <cmath>

namespace ph::house {
namespace {
using nlohmann::json;

// Keeps 0.1 m from turning into 0.10000000149 in the files and messages.
double mm(double v) {
  double r = std::round(v * 1000) / 1000;
  // A value such as -0.0004 rounds to -0, which compares equal to 0 and so leaves as plain 0.
  return r == 0 ? 0 : r;  // no "-0"
}

constexpr double kLeafGap = 0.02;  // between a leaf and its frame

// One animation state with two keys: closed at time 0 and turned by `degrees` about Y at
// `seconds`. A negative angle carries a leaf lying along +X round towards +Z.
json swing(const std::string& state, double seconds, double degrees) {
  return {{"name", state},
          {"duration", seconds},
          {"keys", json::array({{{"t", 0}, {"rotation", {0, 0, 0}}},
                                {{"t", seconds}, {"rotation", {0, mm(degrees), 0}}}})}};
}

// A part the player opens, hinged at its origin: a box of `size` that starts
// one gap along +X and `lift` up, swung by `animator`.
json hinged_leaf(const std::string& name, double yaw, const V3& size, double lift,
                 const Rgba& color, json animator, const std::string& material = {}) {
  // The box is shifted, not the object, so that turning the object swings the leaf about its edge.
  // For a 0.9 m door, size.x is 0.86 and the middle is at 0.45, so the leaf spans 0.02 to 0.88.
  V3 middle{kLeafGap + size.x / 2, lift + size.y / 2, 0};
  json o = {{"name", name},
            {"tag", "Interactable"},
            {"rotation", to_json(V3{0, yaw, 0})},
            {"components", json::array({{{"type", "BoxCollider"},
                                         {"size", to_json(size)},
                                         {"center", to_json(middle)},
                                         {"layer", kInteractableLayer}},
                                        {{"type", "MeshRenderer"},
                                         {"shape", "box"},
                                         {"color", to_json(color)},
                                         {"size", to_json(size)},
                                         {"offset", to_json(middle)}},
                                        std::move(animator)})}};
  // Index 1 is the MeshRenderer, so the order of the components above must stay as it is.
  // solid_box() relies on the same order.
  if (!material.empty()) o["components"][1]["material"] = material;
  return o;
}

}  // namespace

json to_json(const V3& v) {
  return json::array({mm(v.x), mm(v.y), mm(v.z)});
}

json to_json(const Rgba& c) {
  // Full opacity is left out: {200, 180, 160, 255} is written as [200, 180, 160].
  if (c[3] == 255) return json::array({c[0], c[1], c[2]});
  return json::array({c[0], c[1], c[2], c[3]});
}

json solid_box(const std::string& name, const V3& center, const V3& size, const Rgba& color,
               const V3& rotation, const std::string& material) {
  // Neither component gets an offset, so `center` is both the object's origin and the middle of
  // the box.
  json o = {{"name", name}, {"position", to_json(center)}};
  if (rotation.x != 0 || rotation.y != 0 || rotation.z != 0) o["rotation"] = to_json(rotation);
  o["components"] = json::array({{{"type", "BoxCollider"}, {"size", to_json(size)}},
                                 {{"type", "MeshRenderer"},
                                  {"shape", "box"},
                                  {"color", to_json(color)},
                                  {"size", to_json(size)}}});
  if (!material.empty()) o["components"][1]["material"] = material;
  return o;
}

// Yaw 0 leaves forward on +Z, which is north, and +90 turns it to +X, which is east. The return
// after the switch covers values outside the enum.
double yaw_towards(Side s) {
  switch (s) {
    case Side::north:
      return 0;
    case Side::south:
      return 180;
    case Side::east:
      return 90;
    case Side::west:
      return -90;
  }
  return 0;
}

json door_leaf(double yaw, double width, double height, const Rgba& color,
               const std::string& material) {
  // The height loses one gap, not two, because the leaf stands on the floor with no lift: a 2.1 m
  // opening gets a 2.08 m leaf.
  return hinged_leaf("door0", yaw, {width - 2 * kLeafGap, height - kLeafGap, 0.08}, 0, color,
                     {{"type", "Animator"}, {"states", json::array({swing("dooranim", 1, -90)})}},
                     material);
}

json window_pane(const std::string& name, double yaw, double width, double height,
                 const Rgba& color) {
  // Opens by itself once the game switches the animator on.
  return hinged_leaf(name, yaw, {width - 2 * kLeafGap, height - 2 * kLeafGap, 0.04}, kLeafGap,
                     color,
                     {{"type", "Animator"},
                      {"enabled", false},
                      {"states", json::array({swing("open", 1, -80)})},
                      {"default_state", "open"}});
}

json main_gate(double yaw, double width, double height, double thickness, const Rgba& color,
               const std::string& material) {
  // The bars are worked out as for a door leaf, but in the frame of "mian", whose origin is the
  // hinge.
  V3 bars{width - 2 * kLeafGap, height - kLeafGap, 0.06};
  V3 middle{kLeafGap + bars.x / 2, bars.y / 2, 0};
  // Moving "mian" back by half the width puts the hinge at the edge of the opening. With a width
  // of 3, it sits at x = -1.5 and its bars are centred 1.5 further on, back at the gate's middle.
  json mian = {
      {"name", "mian"},
      {"position", to_json(V3{-width / 2, 0, 0})},
      {"components",
       json::array({{{"type", "MeshRenderer"},
                     {"shape", "box"},
                     {"color", to_json(color)},
                     {"size", to_json(bars)},
                     {"offset", to_json(middle)}},
                    {{"type", "Animator"}, {"states", json::array({swing("maingate", 2, -90)})}},
                    // Switching the source on plays the creak as the gate opens.
                    {{"type", "AudioSource"},
                     {"clip", "gate"},
                     {"play_on_enable", true},
                     {"enabled", false}}})}};
  if (!material.empty()) mian["components"][0]["material"] = material;
  // The collider and the tag belong to the parent and the animator to "mian", so the swing turns
  // the bars but not the collider.
  return {{"name", "gate"},
          {"tag", "Interactable"},
          {"rotation", to_json(V3{0, yaw, 0})},
          {"components", json::array({{{"type", "BoxCollider"},
                                       {"size", to_json(V3{width, height, thickness})},
                                       {"center", to_json(V3{0, height / 2, 0})},
                                       {"layer", kInteractableLayer}}})},
          {"children", json::array({mian})}};
}

}  // namespace ph::house

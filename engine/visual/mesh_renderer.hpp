#pragma once
// What an object looks like: one primitive shape with a colour. Switching
// the renderer off hides the object and keeps it active (and solid).
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace ph {

class MeshRenderer : public Component {
  PH_COMPONENT(MeshRenderer)
 public:
  // "box", "sphere", "capsule", "cylinder", "quad" (a flat square facing +Z) or
  // "rounded" (a box with bevelled edges).
  std::string shape = "box";
  Color color{0.8f, 0.8f, 0.8f, 1};
  Vec3 size{1, 1, 1};  // in the object's local space
  Vec3 offset{};       // centre, in the object's local space
  // A short name shown floating over the object while it is aimed at.
  std::string label;
  // A name from scenes/materials.json; empty draws the plain colour.
  std::string material;
  // Held in the player's view: drawn after the world over a depth of its
  // own, so it never sinks into a wall he stands against.
  bool in_hand = false;
};

// A warm lamp for the windowed picture: it lights what is near it and casts
// no shadow of its own. The rules never see it.
class Light : public Component {
  PH_COMPONENT(Light)
 public:
  Color color{1, 0.8f, 0.55f, 1};
  float range = 6;  // metres to where its light fades out
  float intensity = 1;
  Vec3 offset{};  // in the object's local space
};

// The renderer of animated characters; drawn and switched the same way.
class SkinnedMeshRenderer : public MeshRenderer {
  PH_COMPONENT(SkinnedMeshRenderer)
};

}  // namespace ph

#pragma once
// The navigation mesh of a scene, built when the scene has loaded from its
// static colliders: solid box colliders without a rigid body, on objects
// active at load, leaving out the movable layer (doors, gates).
#include <memory>

#include "engine/core/scene.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/physics/collider.hpp"

namespace ph {

class Navigation : public SceneSystem {
 public:
  explicit Navigation(Scene& scene) : scene_(scene) {}
  static Navigation& of(Scene& scene);

  void scene_ready() override;
  // Null when the scene has no static geometry (or the build failed).
  const NavMesh* mesh() const { return mesh_.get(); }
  NavBuildSettings settings;
  // Colliders on these layers are left out (by default the movable layer).
  std::uint32_t ignored_layers = 1u << kMovableLayer;

 private:
  // The scene's static solid shapes, as triangles (navigation_gather.cpp).
  NavGeometry gather_geometry() const;

  Scene& scene_;
  std::unique_ptr<NavMesh> mesh_;
};

}  // namespace ph

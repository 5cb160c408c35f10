#pragma once
// The navigation mesh of a scene, made when the scene has loaded from its
// static colliders: solid box colliders without a rigid body, on objects
// active at load, leaving out the movable layer (doors, gates). The mesh
// comes from this run's memory when a scene with the same geometry was
// loaded before, else from the scene's baked file when its key matches,
// else it is built on a worker thread while the scene starts; the first
// query waits for it.
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "engine/core/scene.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/physics/collider.hpp"

namespace ph {

class Navigation : public SceneSystem {
 public:
  explicit Navigation(Scene& scene) : scene_(scene) {}
  ~Navigation() override;
  static Navigation& of(Scene& scene);

  void scene_ready() override;
  // Null when the scene has no static geometry (or the build failed). Waits
  // for a build still under way.
  const NavMesh* mesh() const;
  NavBuildSettings settings;
  // Colliders on these layers are left out (by default the movable layer).
  std::uint32_t ignored_layers = 1u << kMovableLayer;

  enum class Source { none, memory, baked, built };
  // Where the mesh came from (after waiting for it).
  Source source() const;
  // Writes the mesh as the scene's baked data, unless the file already holds
  // it. Empty on success, else what went wrong; `wrote` says whether it did.
  std::string bake(bool& wrote);

 private:
  // The scene's static solid shapes, as triangles (navigation_gather.cpp).
  NavGeometry gather_geometry() const;
  struct Built {
    std::unique_ptr<NavMesh> mesh;
    std::string error;
    double ms = 0;
  };
  // Takes the worker's mesh once it is done.
  void collect() const;

  Scene& scene_;
  std::uint64_t key_ = 0;
  std::size_t triangles_ = 0;
  mutable std::unique_ptr<NavMesh> mesh_;
  mutable std::future<Built> building_;
  mutable Source source_ = Source::none;
};

}  // namespace ph

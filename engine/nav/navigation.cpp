#include "engine/nav/navigation.hpp"

#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/log.hpp"

namespace ph {

Navigation& Navigation::of(Scene& scene) {
  if (auto* existing = scene.system<Navigation>()) return *existing;
  return scene.add_system(std::make_unique<Navigation>(scene));
}

void Navigation::scene_ready() {
  const auto start = std::chrono::steady_clock::now();
  mesh_.reset();
  const NavGeometry geometry = gather_geometry();
  if (geometry.empty()) {
    log_info("navigation: scene '", scene_.name(), "' has no static geometry, no mesh");
    return;
  }
  std::string error;
  mesh_ = NavMesh::build(geometry, settings, error);
  if (!mesh_) {
    log_error("scene '", scene_.name(), "': ", error);
    return;
  }
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  log_info("navigation: scene '", scene_.name(), "': ", mesh_->polygon_count(), " polygons from ",
           geometry.triangles.size() / 3, " triangles in ", took.count(), " ms");
}

}  // namespace ph

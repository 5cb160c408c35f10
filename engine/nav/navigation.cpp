/*
 * Gives a scene its navigation mesh from memory, from the baked file or from a build on a worker
 * thread, in that order. scene_ready() derives key_ from geometry and settings, and the same key
 * serves the cache lookup, the baked file check and the later store. A threaded result stays in
 * building_ until collect() moves it into mesh_ and source_. The const queries mesh() and source()
 * call collect() first, which is why those members are mutable.
 */
#include "engine/nav/navigation.hpp"

#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/nav/baked_nav.hpp"

namespace ph {

Navigation::~Navigation() {
  // A build under way works on its own copy of the geometry; wait it out.
  if (building_.valid()) building_.wait();
}

Navigation& Navigation::of(Scene& scene) {
  if (auto* existing = scene.system<Navigation>()) return *existing;
  return scene.add_system(std::make_unique<Navigation>(scene));
}

void Navigation::scene_ready() {
  const auto start = std::chrono::steady_clock::now();
  // A build left from an earlier call is waited for and dropped unread, so its mesh cannot replace
  // the one for the new geometry.
  if (building_.valid()) building_.wait();
  building_ = {};
  mesh_.reset();
  source_ = Source::none;
  NavGeometry geometry = gather_geometry();
  if (geometry.empty()) {
    log_info("navigation: scene '", scene_.name(), "' has no static geometry, no mesh");
    return;
  }
  key_ = nav_key(geometry, settings);
  triangles_ = geometry.triangles.size() / 3;
  auto took = [&] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  };
  std::string error;
  // Kept data that from_data() turns down leaves mesh_ null, and the search goes on to the baked
  // file.
  if (auto known = NavDataCache::find(key_)) {
    mesh_ = NavMesh::from_data(*known, error);
    if (mesh_) {
      source_ = Source::memory;
      return;
    }
  }
  if (!scene_.content_dir().empty()) {
    const auto file = baked_nav_path(scene_.content_dir(), scene_.name());
    BakedNavRead read = read_baked_nav(file, key_);
    if (read.result == BakedNavRead::Result::ok) {
      mesh_ = NavMesh::from_data(read.data, error);
      if (mesh_) {
        source_ = Source::baked;
        NavDataCache::keep(key_, std::make_shared<const NavData>(std::move(read.data)));
        log_debug("navigation: scene '", scene_.name(), "': baked mesh in ", took(), " ms");
        return;
      }
      // The key matched but the data did not hold together, so this is logged as damage and not as
      // a stale file.
      read.result = BakedNavRead::Result::corrupt;
      read.why = error;
    }
    // A stale key is the usual case after the geometry changed; damage is not.
    if (read.result == BakedNavRead::Result::corrupt)
      log_warn("navigation: refusing ", file.string(), ": ", read.why, "; building the mesh");
    else
      log_info("navigation: scene '", scene_.name(), "': ", read.why, " in ", file.string(),
               "; building the mesh");
  }
  // The task owns its geometry and a copy of the settings and touches no member. launch::async
  // makes it start on its own thread instead of waiting for get().
  building_ = std::async(std::launch::async, [geometry = std::move(geometry),
                                              settings = settings]() {
    const auto t0 = std::chrono::steady_clock::now();
    Built b;
    b.mesh = NavMesh::build(geometry, settings, b.error);
    b.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return b;
  });
}

void Navigation::collect() const {
  if (!building_.valid()) return;
  // get() blocks until the worker is done and leaves the future invalid, so later calls return at
  // the check above and a failure is logged once.
  Built b = building_.get();
  if (!b.mesh) {
    log_error("scene '", scene_.name(), "': ", b.error);
    return;
  }
  mesh_ = std::move(b.mesh);
  source_ = Source::built;
  NavDataCache::keep(key_, std::make_shared<const NavData>(mesh_->data()));
  log_info("navigation: scene '", scene_.name(), "': ", mesh_->polygon_count(), " polygons from ",
           triangles_, " triangles in ", b.ms, " ms");
}

const NavMesh* Navigation::mesh() const {
  collect();
  return mesh_.get();
}

Navigation::Source Navigation::source() const {
  collect();
  return source_;
}

std::string Navigation::bake(bool& wrote) {
  wrote = false;
  if (scene_.content_dir().empty()) return "the scene has no folder to bake into";
  const NavMesh* m = mesh();
  if (!m) return "the scene has no navigation mesh";
  const auto file = baked_nav_path(scene_.content_dir(), scene_.name());
  if (read_baked_nav(file, key_).result == BakedNavRead::Result::ok) return {};
  wrote = true;
  return write_baked_nav(file, key_, m->data());
}

}  // namespace ph

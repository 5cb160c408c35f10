#pragma once
// Navigation data kept like level data: a file next to the scene files that
// holds a scene's Detour data with the key of what it was built from (the
// gathered geometry, the build settings, the navigation library and this
// builder). A load uses the file only when its key matches and its data
// checks out; anything else is refused with the reason, and the mesh is
// built again.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/nav/nav_mesh.hpp"

namespace ph {

using NavData = std::vector<std::uint8_t>;

// Changes with any change to what a build would make.
std::uint64_t nav_key(const NavGeometry& geometry, const NavBuildSettings& settings);

// Where a scene's baked data lives: <scene folder>/nav/<scene>.navmesh.
std::filesystem::path baked_nav_path(const std::filesystem::path& scene_dir,
                                     const std::string& scene);

// Writes the file whole or not at all (through a temporary file). Empty on
// success, else what went wrong.
std::string write_baked_nav(const std::filesystem::path& file, std::uint64_t key,
                            std::span<const std::uint8_t> data);

struct BakedNavRead {
  enum class Result { ok, missing, stale, corrupt };
  Result result = Result::missing;
  NavData data;
  std::string why;  // for all but ok
};
// The file's data if its key is `key` and its checksum holds.
BakedNavRead read_baked_nav(const std::filesystem::path& file, std::uint64_t key);

// Data of meshes built or read in this run, by key, so a scene loaded again
// or another stage on the same house costs no build. Holds a few keys; the
// oldest goes first.
class NavDataCache {
 public:
  static std::shared_ptr<const NavData> find(std::uint64_t key);
  static void keep(std::uint64_t key, std::shared_ptr<const NavData> data);
  static void clear();
};

}  // namespace ph

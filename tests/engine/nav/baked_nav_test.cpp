// Baked navigation data: what is written loads as the same mesh, and a file
// that is stale, damaged or cut short is refused, never handed to Detour.
#include "engine/nav/baked_nav.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/physics/collider.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"

namespace ph {
namespace {

using testing::HasSubstr;

void block(NavGeometry& g, Vec3 lo, Vec3 hi) {
  g.add_box((lo + hi) * 0.5f, (hi - lo) * 0.5f, Quat::identity());
}

// Two rooms joined by a 1 m doorway in the wall at x = 0.
NavGeometry two_rooms() {
  // The floor's top lies at y = 0, and the two wall pieces leave z from -0.5 to 0.5 open.
  NavGeometry g;
  block(g, {-6, -0.2f, -3}, {6, 0, 3});
  block(g, {-0.1f, 0, -3}, {0.1f, 2.5f, -0.5f});
  block(g, {-0.1f, 0, 0.5f}, {0.1f, 2.5f, 3});
  return g;
}

// Binary mode keeps every byte as it is on disk; the empty iterator marks the end of the stream.
std::vector<std::uint8_t> read_all(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
// Truncates first, so a shortened copy leaves none of the old file's tail behind; the cases that
// cut bytes off depend on that.
void write_all(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Each test starts with a mesh built from the two rooms and already baked into its own temporary
// directory, along with the key that the file was written under.
class BakedNav : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    mesh = NavMesh::build(two_rooms(), NavBuildSettings{}, error);
    ASSERT_NE(mesh, nullptr) << error;
    key = nav_key(two_rooms(), NavBuildSettings{});
    file = baked_nav_path(dir.path(), "rooms");
    // An empty string means success; anything else is the reason for the failure. A failed
    // assertion in SetUp keeps the test body from running.
    ASSERT_EQ(write_baked_nav(file, key, mesh->data()), "");
  }
  test::TempDir dir;
  std::unique_ptr<NavMesh> mesh;
  std::uint64_t key = 0;
  std::filesystem::path file;
};

TEST_F(BakedNav, LoadsAsTheMeshThatWasBaked) {
  BakedNavRead read = read_baked_nav(file, key);
  ASSERT_EQ(read.result, BakedNavRead::Result::ok) << read.why;
  std::string error;
  auto loaded = NavMesh::from_data(read.data, error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(loaded->polygon_count(), mesh->polygon_count());
  const Vec3 a{-4, 0, -2}, b{4, 0, -2};
  // Checked first, because two empty results would also compare equal below. Both ends lie at z =
  // -2, so the route has to bend through the doorway.
  ASSERT_TRUE(mesh->path_length(a, b));
  EXPECT_EQ(loaded->path_length(a, b), mesh->path_length(a, b));
}

TEST_F(BakedNav, KeyChangesWithGeometryAndSettings) {
  NavGeometry moved = two_rooms();
  moved.vertices[0].x += 0.001f;
  NavBuildSettings coarser;
  coarser.cell_size = 0.2f;
  EXPECT_NE(nav_key(moved, NavBuildSettings{}), key);
  EXPECT_NE(nav_key(two_rooms(), coarser), key);
  // A fresh copy of the same rooms gives the same key, without which no baked file would ever
  // match again.
  EXPECT_EQ(nav_key(two_rooms(), NavBuildSettings{}), key);
}

// One way to spoil a baked file. The damage is done to the bytes in memory before they are written
// back; why is a part of the expected message, not all of it.
struct FileCase {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> damage;
  std::uint64_t key_offset;  // read with another key
  BakedNavRead::Result result;
  const char* why;
};
// GoogleTest finds this by its name and prints the case's name in place of its raw bytes.
void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}

// Takes its setup from the fixture above, so every case damages a freshly baked file and none sees
// another's damage.
class BakedNavRefuses : public BakedNav, public testing::WithParamInterface<FileCase> {};

TEST_P(BakedNavRefuses, WhatDoesNotMatch) {
  const FileCase& c = GetParam();
  std::vector<std::uint8_t> bytes = read_all(file);
  c.damage(bytes);
  write_all(file, bytes);
  BakedNavRead read = read_baked_nav(file, key + c.key_offset);
  EXPECT_EQ(read.result, c.result);
  EXPECT_THAT(read.why, HasSubstr(c.why));
  // A refusal hands back no data at all, so a caller that overlooks the result has no bytes to
  // load.
  EXPECT_TRUE(read.data.empty());
}

// Bytes before the mesh data in a baked file. The flipped byte lies 200 past them, inside the
// data, where only the checksum can notice it.
constexpr std::size_t kHeader = 40;
// Detour's tile header: 15 counts and places, 3 agent sizes, a box, a factor.
struct DetourTileHeader {
  // The entry at index 7 is the number of vertices, which the corner case below reads.
  int counts[15];
  float agent[3];
  float box[6];
  // With 4-byte ints and floats the struct is 60 + 12 + 24 + 4 = 100 bytes, with no padding.
  float factor;
};
// Stale stands for a sound file made for something else, by key or format; corrupt for bytes that
// cannot be believed. The format case changes a byte without renewing any checksum and must still
// be reported as a format, so that has to be looked at first. The 12-byte case keeps the opening
// bytes intact but ends inside the header.
INSTANTIATE_TEST_SUITE_P(
    Files, BakedNavRefuses,
    testing::Values(FileCase{"OtherKey", [](auto&) {}, 1, BakedNavRead::Result::stale,
                             "other geometry"},
                    FileCase{"OtherFormat", [](auto& b) { b[8] = 9; }, 0,
                             BakedNavRead::Result::stale, "format 9"},
                    FileCase{"NotOurs", [](auto& b) { b[0] = 'X'; }, 0,
                             BakedNavRead::Result::corrupt, "not a baked navigation file"},
                    FileCase{"FlippedByte", [](auto& b) { b[kHeader + 200] ^= 0x10; }, 0,
                             BakedNavRead::Result::corrupt, "checksum"},
                    FileCase{"CutShort", [](auto& b) { b.resize(b.size() - 7); }, 0,
                             BakedNavRead::Result::corrupt, "shorter than it says"},
                    FileCase{"HeaderOnlyPart", [](auto& b) { b.resize(12); }, 0,
                             BakedNavRead::Result::corrupt, "shorter than its header"},
                    FileCase{"TrailingBytes", [](auto& b) { b.push_back(0); }, 0,
                             BakedNavRead::Result::corrupt, "longer than it says"},
                    FileCase{"Empty", [](auto& b) { b.clear(); }, 0, BakedNavRead::Result::corrupt,
                             "shorter than its header"}),
    [](const testing::TestParamInfo<FileCase>& c) { return std::string(c.param.name); });

TEST_F(BakedNav, MissingFileIsMissing) {
  EXPECT_EQ(read_baked_nav(dir.path() / "none.navmesh", key).result, BakedNavRead::Result::missing);
}

// Data that passed its checksum but does not hold together (written by
// something else, or by a bug) is still refused before Detour reads it.
TEST_F(BakedNav, TileDataThatDoesNotHoldTogetherIsRefused) {
  const std::vector<std::uint8_t>& good = mesh->data();
  struct TileCase {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* why;
  };
  const TileCase cases[] = {
      {"cut short", [](auto& d) { d.resize(d.size() / 2); }, "bytes"},
      {"not Detour's", [](auto& d) { d[0] ^= 0xff; }, "not Detour tile data"},
      {"a corner past the last vertex",
       [](auto& d) {
         // Copied out with memcpy, as a byte buffer promises no alignment for an int.
         int vertices = 0;
         std::memcpy(&vertices, d.data() + 7 * sizeof(int), sizeof vertices);
         // Vertices follow the header at 12 bytes each, and both parts are rounded up to 4. With
         // 10 vertices the polygons would start at 100 + 120 = 220 and the first corner would be
         // at 224.
         const std::size_t first_poly = (sizeof(DetourTileHeader) + 3) / 4 * 4 +
                                        (static_cast<std::size_t>(vertices) * 12 + 3) / 4 * 4;
         // A polygon starts with its first link (4 bytes), then its corners.
         const std::uint16_t past = 0xfff0;
         std::memcpy(d.data() + first_poly + 4, &past, sizeof past);
       },
       "corner is out of range"},
      {"too short for a header", [](auto& d) { d.resize(8); }, "header"},
  };
  for (const TileCase& c : cases) {
    // Each case damages its own copy; the mesh's data stays whole for the next one.
    std::vector<std::uint8_t> data = good;
    c.damage(data);
    std::string error;
    EXPECT_EQ(NavMesh::from_data(data, error), nullptr) << c.name;
    EXPECT_THAT(error, HasSubstr(c.why)) << c.name;
  }
}

// A scene's navigation: built on the first load, from the baked file after
// a bake, and built again when the file is stale or damaged.
class SceneNav : public testing::Test {
 protected:
  // The cache is shared by the whole process. Data left there by another test would be used in
  // place of a build or a baked file, and would stay behind for later tests.
  void SetUp() override { NavDataCache::clear(); }
  void TearDown() override { NavDataCache::clear(); }

  // The two rooms as colliders; `shift` moves the wall, which makes a new key.
  Navigation::Source load(float shift = 0) {
    // Emptied on every load, so the source reported can only be a build or the file on disk.
    NavDataCache::clear();
    // The scene's name picks the baked file; the damage step below looks for it under the same
    // "rooms".
    world = std::make_unique<test::TestWorld>("rooms");
    Scene& s = world->scene();
    // Set before the scene wakes, so the directory is known by the time the navigation data is
    // looked for.
    s.set_content_dir(dir.path());
    SceneObject& floor = s.create("Floor");
    floor.add<BoxCollider>().size = {12, 0.2f, 6};
    floor.set_local_position({0, -0.1f, 0});
    // Pieces 2.5 m long centred at 1.75 from the middle reach from 0.5 to 3, which leaves the same
    // 1 m doorway as above.
    for (float z : {-1.75f, 1.75f}) {
      SceneObject& piece = s.create("Wall");
      piece.set_local_position({shift, 1.25f, z});
      piece.add<BoxCollider>().size = {0.2f, 2.5f, 2.5f};
    }
    Navigation& nav = Navigation::of(s);
    world->wake();
    EXPECT_NE(nav.mesh(), nullptr);
    return nav.source();
  }
  Navigation& nav() { return Navigation::of(*world->engine.scene()); }
  // Gives -1 when there is no path, so lengths can be compared without unpacking an optional.
  float across() { return nav().mesh()->path_length({-4, 0, -2}, {4, 0, -2}).value_or(-1); }

  test::TempDir dir;
  std::unique_ptr<test::TestWorld> world;
};

TEST_F(SceneNav, BakedFileIsUsedWhileItMatchesAndRebuiltWhenItDoesNot) {
  std::vector<std::string> lines;
  // The sink holds a reference to lines, so it must be put back before the test returns. The
  // checks here are all EXPECT for that reason: an ASSERT would leave early and skip the last
  // line.
  LogSink previous =
      Log::set_sink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
  EXPECT_EQ(load(), Navigation::Source::built);
  const float built = across();
  bool wrote = false;
  EXPECT_EQ(nav().bake(wrote), "");
  EXPECT_TRUE(wrote);
  EXPECT_EQ(nav().bake(wrote), "");
  EXPECT_FALSE(wrote) << "a file that matches is left alone";

  EXPECT_EQ(load(), Navigation::Source::baked);
  EXPECT_EQ(across(), built);

  // Damaged: refused with a line that says so, built again, same paths.
  const auto file = baked_nav_path(dir.path(), "rooms");
  std::vector<std::uint8_t> bytes = read_all(file);
  // A flip halfway through the file lands in the mesh data and breaks the checksum.
  bytes[bytes.size() / 2] ^= 0x5a;
  write_all(file, bytes);
  lines.clear();
  EXPECT_EQ(load(), Navigation::Source::built);
  EXPECT_EQ(across(), built);
  EXPECT_THAT(testing::PrintToString(lines), HasSubstr("refusing " + file.string()));

  // The house changed since the bake: stale, built from the new geometry.
  EXPECT_EQ(nav().bake(wrote), "");
  EXPECT_EQ(load(0.5f), Navigation::Source::built);
  // With the doorway at x = 0.5 it is no longer midway between the two ends, and the way through
  // it gets longer.
  EXPECT_NE(across(), built);
  Log::set_sink(previous);
}

}  // namespace
}  // namespace ph

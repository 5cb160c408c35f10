/*
 * Writes a series of frames through one SQLite backend and checks after each that the sync level
 * is full when the frame holds a lasting key and normal otherwise, and that the level is switched
 * only when it has to change.
 */
#include "engine/store/sqlite_backend.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/store_file.hpp"
#include "store_test_support.hpp"

namespace ph::store {
namespace {

using Sync = SqliteBackend::Sync;

TEST(SqliteBackend, FullSyncOnlyForFramesWithLastingKeys) {
  store_test::TempDir dir;
  const std::string path = dir.file("settings.db");
  ValueTable values;
  auto lasting = [](std::string_view key) { return key.starts_with("keep."); };
  auto backend = SqliteBackend::create(open_store_file(path, values), path, lasting);
  ASSERT_TRUE(backend);

  struct Frame {
    std::vector<std::string> keys;
    Sync expected;
    uint64_t switches;  // pragma changes so far: only when the level changes
  };
  // Going from normal to full makes 1 switch, a second full frame adds none, back to normal makes
  // 2, and the last frame makes 3.
  const Frame frames[] = {
      {{"board.a"}, Sync::normal, 0}, {{"board.a", "keep.a"}, Sync::full, 1},
      {{"keep.b"}, Sync::full, 1},    {{"board.b", "board.c"}, Sync::normal, 2},
      {{"board.a"}, Sync::normal, 2}, {{"keep.c"}, Sync::full, 3},
  };
  int counter = 0;
  for (const Frame& frame : frames) {
    // The counter gives a repeated key such as board.a a new value, so it is a change in every
    // frame.
    for (const std::string& key : frame.keys) values.set_int(key, ++counter);
    ASSERT_TRUE(backend->write(values.pending()));
    // Otherwise keep.a would still be pending in later frames and demand a full sync for them too.
    values.clear_pending();
    EXPECT_EQ(backend->sync(), frame.expected) << frame.keys[0];
    EXPECT_EQ(backend->sync_switches(), frame.switches) << frame.keys[0];
  }
}

}  // namespace
}  // namespace ph::store

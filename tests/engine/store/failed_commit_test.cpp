#include <gtest/gtest.h>

#include <string>

#include "engine/store/settings_store.hpp"
#include "store_test_support.hpp"

namespace ph {
namespace {

using store_test::LogCapture;
using store_test::RawDb;
using store_test::TempDir;

// Another process holding the write lock makes every commit fail, even as
// root (where a read-only file would not).
TEST(FailedCommit, IsLoggedOnceKeptAndRetried) {
  TempDir dir;
  const std::string path = dir.file("settings.db");
  auto store = SettingsStore::open_file(path);
  RawDb other(path);
  LogCapture log;

  other.must("BEGIN EXCLUSIVE");
  for (int frame = 1; frame <= 5; ++frame) {
    store->set_int("coins", frame);
    store->set_string("board", "frame " + std::to_string(frame));
    store->commit();
    EXPECT_TRUE(store->has_pending());
  }
  EXPECT_EQ(store->get_int("coins"), 5);
  auto errors = log.at(LogLevel::error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];

  other.must("COMMIT");
  store->commit();
  EXPECT_FALSE(store->has_pending());
  EXPECT_EQ(other.one("SELECT value FROM settings WHERE key = 'coins'"), "5");
  EXPECT_EQ(other.one("SELECT value FROM settings WHERE key = 'board'"), "frame 5");

  // A new failure after a success is news again.
  other.must("BEGIN EXCLUSIVE");
  store->set_int("coins", 6);
  store->commit();
  store->commit();
  EXPECT_EQ(log.at(LogLevel::error).size(), 2u);
  other.must("COMMIT");
  store->commit();
  EXPECT_FALSE(store->has_pending());
  EXPECT_EQ(other.one("SELECT value FROM settings WHERE key = 'coins'"), "6");
}

}  // namespace
}  // namespace ph

/*
 * Hands SettingsStore::open_file files it cannot use as its database, and checks that each ends up
 * under a new name byte for byte, with one warning naming both paths, while a fresh store starts
 * at the old path. The table of bad files pairs a name with a function that builds the file, and
 * one parameterised test runs them all. Separate tests cover a database that still has rows in its
 * log, two files moved aside with the same time stamp, and an empty file, which counts as new
 * rather than corrupt.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine/store/settings_store.hpp"
#include "engine/store/store_file.hpp"
#include "store_test_support.hpp"

namespace ph {
namespace {

using store_test::LogCapture;
using store_test::RawDb;
using store_test::read_bytes;
using store_test::TempDir;
using store_test::write_bytes;

// A store with enough rows to span many pages, folded into the main file.
void write_big_store(const std::string& path) {
  // The store closes when this pointer goes out of scope, so callers can cut or overwrite the file
  // with nothing open on it. The values alone take 400 * 300 = 120000 bytes, more than 29 pages of
  // 4096.
  auto store = SettingsStore::open_file(path);
  for (int i = 0; i < 400; ++i)
    store->set_string("note" + std::to_string(i), std::string(300, 'n'));
}

// Files in `dir` named like a store moved aside.
std::vector<std::string> aside_files(const TempDir& dir) {
  // regex_match needs the whole name to fit, so a companion ending in -wal or a name with a
  // counter such as -1 is not counted.
  const std::regex aside_name(R"(settings\.db\.corrupt-\d{8}T\d{6}Z)");
  std::vector<std::string> out;
  for (const std::string& name : dir.names()) {
    if (std::regex_match(name, aside_name)) out.push_back(dir.file(name));
  }
  return out;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. The function must leave a file that is not empty, which the test asserts.
struct BadFile {
  const char* name;
  std::function<void(const std::string&)> make;
};

const BadFile kBadFiles[] = {
    {"Garbage",
     [](const std::string& path) {
       std::string bytes;
       for (int i = 0; i < 300; ++i) bytes += "these bytes are no database; ";
       write_bytes(path, bytes);
     }},
    {"TruncatedStore",
     [](const std::string& path) {
       write_big_store(path);
       std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
     }},
    {"TruncatedHeader",
     [](const std::string& path) {
       write_big_store(path);
       // An SQLite header is 100 bytes long, so this cut falls inside it.
       std::filesystem::resize_file(path, 60);
     }},
    {"OtherAppsDatabase",
     [](const std::string& path) {
       RawDb raw(path);
       raw.must(
           "CREATE TABLE players(name TEXT, score INTEGER); INSERT INTO players VALUES('x', 1)");
     }},
    {"OtherApplicationId",
     [](const std::string& path) {
       RawDb raw(path);
       raw.must(std::string(store::kCreateTable) +
                "; PRAGMA application_id=1234; PRAGMA user_version=1");
     }},
    {"OlderUnknownVersion",
     [](const std::string& path) {
       // The temporary store closes at the end of this statement, before the raw connection opens.
       // The 5 coins must not show up later: the test expects 0 from the fresh store.
       SettingsStore::open_file(path)->set_int("coins", 5);
       RawDb(path).must("PRAGMA user_version=-3");
     }},
    {"OtherLayout",
     [](const std::string& path) {
       RawDb raw(path);
       // Application id and version both match here, so only the column list, with its third
       // column, tells this file from a real store.
       raw.must(
           "CREATE TABLE settings(key TEXT PRIMARY KEY, value, extra); PRAGMA application_id=" +
           std::to_string(store::kApplicationId) +
           "; PRAGMA user_version=" + std::to_string(store::kSchemaVersion));
     }},
    // Cut at the end of the first page, inside a later one, one page short.
    {"TruncatedAfterFirstPage",
     [](const std::string& path) {
       write_big_store(path);
       std::filesystem::resize_file(path, 4096);
     }},
    {"TruncatedInsideAPage",
     [](const std::string& path) {
       write_big_store(path);
       // 5 * 4096 + 1000 = 21480 bytes: five whole pages and part of a sixth.
       std::filesystem::resize_file(path, 5 * 4096 + 1000);
     }},
    {"TruncatedByOnePage",
     [](const std::string& path) {
       write_big_store(path);
       std::filesystem::resize_file(path, std::filesystem::file_size(path) - 4096);
     }},
    {"PagesOverwritten",
     [](const std::string& path) {
       write_big_store(path);
       std::string bytes = read_bytes(path);
       // A fixed seed damages the same pages with the same bytes on each run with the same file
       // size.
       std::mt19937 random(7);
       const size_t pages = bytes.size() / 4096;
       for (int n = 0; n < 3; ++n) {
         // With 30 pages this gives 1 to 29, never page 0. It needs at least two pages, or the
         // modulo would divide by zero. A page can be drawn twice, so one to three pages end up
         // overwritten.
         const size_t page = 1 + random() % (pages - 1);  // the header stays
         for (size_t i = 0; i < 4096; ++i) bytes[page * 4096 + i] = static_cast<char>(random());
       }
       write_bytes(path, bytes);
     }},
};

class CorruptFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(CorruptFile, IsMovedAsideAndAFreshStoreStarts) {
  TempDir dir;
  const std::string path = dir.file("settings.db");
  GetParam().make(path);
  // Taken after the file is damaged and before the store opens it, as the reference for the moved
  // file.
  const std::string old_bytes = read_bytes(path);
  ASSERT_FALSE(old_bytes.empty());

  // Capture starts only now, so messages from stores opened while building the file are not
  // counted.
  LogCapture log;
  {
    auto store = SettingsStore::open_file(path);
    EXPECT_EQ(store->file_path(), path);
    EXPECT_EQ(store->get_int("coins"), 0);
    store->set_int("coins", 42);
  }
  EXPECT_TRUE(log.at(LogLevel::error).empty());
  const std::vector<std::string> warnings = log.at(LogLevel::warn);
  ASSERT_EQ(warnings.size(), 1u);

  const std::vector<std::string> aside = aside_files(dir);
  ASSERT_EQ(aside.size(), 1u) << ::testing::PrintToString(dir.names());
  EXPECT_EQ(read_bytes(aside[0]), old_bytes);
  EXPECT_NE(warnings[0].find(path), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find(aside[0]), std::string::npos) << warnings[0];

  // Without this the first open's warning would still be there and fail the checks on the second
  // open.
  log.clear();
  auto reopened = SettingsStore::open_file(path);
  EXPECT_EQ(reopened->get_int("coins"), 42);
  EXPECT_TRUE(log.at(LogLevel::warn).empty());
  EXPECT_TRUE(log.at(LogLevel::error).empty());
}

INSTANTIATE_TEST_SUITE_P(Store, CorruptFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CorruptFileCompanions, LogGoesAsideWithItsDatabase) {
  TempDir dir;
  const std::string path = dir.file("settings.db");
  {
    // Another program's WAL database, its last rows still only in the log.
    RawDb raw(path);
    raw.must("PRAGMA journal_mode=WAL; CREATE TABLE scores(v); INSERT INTO scores VALUES(1)");
    raw.must("INSERT INTO scores VALUES(2)");
    ASSERT_GT(std::filesystem::file_size(path + "-wal"), 0u);
  }
  // Closing the raw connection leaves the log in place, so it can be read here, before the store
  // touches it.
  const std::string old_wal = read_bytes(path + "-wal");

  LogCapture log;
  auto store = SettingsStore::open_file(path);
  ASSERT_EQ(log.at(LogLevel::warn).size(), 1u);
  store.reset();

  const std::vector<std::string> moved = aside_files(dir);
  ASSERT_EQ(moved.size(), 1u) << ::testing::PrintToString(dir.names());
  const std::string& aside = moved[0];
  // SQLite finds a log by adding -wal to the database's name, so the log must take the new name
  // too. The bytes are compared before a connection opens the pair and may change it.
  EXPECT_EQ(read_bytes(aside + "-wal"), old_wal);
  RawDb old(aside);
  EXPECT_EQ(old.one("SELECT count(*) FROM scores"), "2");  // nothing of it was lost
  RawDb fresh(path);
  EXPECT_EQ(fresh.one("SELECT count(*) FROM sqlite_schema WHERE name = 'scores'"), "0");
}

TEST(MoveAside, TakenNameGetsACounter) {
  TempDir dir;
  const std::string path = dir.file("settings.db");
  const std::string stamped = path + ".corrupt-20261223T003323Z";
  constexpr std::time_t kWhen = 1797986003;  // 2026-12-23 00:33:23 UTC

  write_bytes(path, "first");
  // The time is passed in, so both moves in this test ask for the same name.
  EXPECT_EQ(store::move_aside(path, kWhen).path, stamped);

  write_bytes(path, "second");
  write_bytes(path + "-wal", "second log");
  const store::MovedAside moved = store::move_aside(path, kWhen);
  EXPECT_EQ(moved.path, stamped + "-1");
  EXPECT_EQ(moved.error, "");
  EXPECT_EQ(read_bytes(stamped), "first");
  EXPECT_EQ(read_bytes(stamped + "-1"), "second");
  // The counter belongs to the database's name and comes before -wal, which keeps the second
  // database and its log a pair.
  EXPECT_EQ(read_bytes(stamped + "-1-wal"), "second log");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
}

TEST(CorruptFile, EmptyFileIsAFreshStore) {
  TempDir dir;
  const std::string path = dir.file("settings.db");
  // SQLite takes a file of zero bytes as a new database, so there is nothing to keep or warn
  // about.
  write_bytes(path, "");
  LogCapture log;
  {
    auto store = SettingsStore::open_file(path);
    EXPECT_EQ(store->file_path(), path);
    store->set_string("hello", "world");
  }
  EXPECT_TRUE(log.at(LogLevel::warn).empty());
  EXPECT_TRUE(log.at(LogLevel::error).empty());
  EXPECT_EQ(SettingsStore::open_file(path)->get_string("hello"), "world");
  EXPECT_TRUE(aside_files(dir).empty());
}

}  // namespace
}  // namespace ph

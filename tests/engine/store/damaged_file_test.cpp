// Damaged store files that must not cost the player what is still intact:
// rows the store cannot hold, a log from another copy of the file, things
// that are not files at all. (Files that are not a store at all are moved
// aside whole: corrupt_file_test.cpp.)
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "engine/store/settings_store.hpp"
#include "store_test_support.hpp"

namespace ph {
namespace {

using store_test::LogCapture;
using store_test::RawDb;
using store_test::read_bytes;
using store_test::TempDir;
using store_test::write_bytes;

// Closes the store on return, so the callers copy or edit a file that is no longer in use.
void write_progress(const std::string& path) {
  auto store = SettingsStore::open_file(path);
  store->set_int("coins", 120);
  store->set_int("stars", 4);
  store->set_string("progress", "stage 4");
}

// The pattern must fit the whole name, and the results are full paths ready to be read.
std::vector<std::string> named_like(const TempDir& dir, const std::string& pattern) {
  const std::regex name_pattern(pattern);
  std::vector<std::string> out;
  for (const std::string& name : dir.names())
    if (std::regex_match(name, name_pattern)) out.push_back(dir.file(name));
  return out;
}

struct BadRows {
  const char* name;
  const char* insert;  // SQL that adds the rows
  // Keys that must read as 0 after opening and be named in the warning.
  std::vector<std::string> dropped;
};

// 1099511627776 (2 to the 40th) and -9000000000 both lie outside the 32-bit range. In BlobKey the
// value 5 is fine and only the type of the key is wrong. Several mixes a new bad row with an
// existing one turned bad, so both must be found in one pass.
const BadRows kBadRows[] = {
    {"Int64", "INSERT INTO settings VALUES('gems', 1099511627776)", {"gems"}},
    {"Blob", "INSERT INTO settings VALUES('avatar', x'00ff10')", {"avatar"}},
    {"Real", "INSERT INTO settings VALUES('volume', 0.5)", {"volume"}},
    {"Null", "INSERT INTO settings VALUES('nothing', NULL)", {"nothing"}},
    {"BlobKey", "INSERT INTO settings VALUES(x'6b6579', 5)", {"key"}},
    {"Several",
     "INSERT INTO settings VALUES('big', -9000000000); UPDATE settings SET value = 2.25 WHERE key "
     "= 'stars'",
     {"big", "stars"}},
};

class BadRow : public ::testing::TestWithParam<BadRows> {};

// Unlike a file that is no store at all, this one stays in use: the original bytes are copied
// aside, the bad rows go and the others keep their values.
TEST_P(BadRow, OnlyItsRowsAreDroppedAfterTheFileIsCopiedAside) {
  TempDir dir;
  const std::string path = dir.file("settings.db");
  write_progress(path);
  RawDb(path).must(GetParam().insert);
  const std::string old_bytes = read_bytes(path);

  LogCapture log;
  {
    auto store = SettingsStore::open_file(path);
    EXPECT_EQ(store->get_int("coins"), 120);
    EXPECT_EQ(store->get_string("progress"), "stage 4");
    for (const std::string& key : GetParam().dropped) EXPECT_EQ(store->get_int(key), 0) << key;
    // Only the Several case spoils the stars row itself; in the others it must survive with its 4.
    if (GetParam().dropped != std::vector<std::string>{"big", "stars"}) {
      EXPECT_EQ(store->get_int("stars"), 4);
    }
    EXPECT_EQ(store->saving_state(), SavingState::saving);
    // Shows that saving goes on in the same file: 120 + 1 must read as 121 after reopening.
    store->add_int("coins", 1);
  }
  const auto warnings = log.at(LogLevel::warn);
  ASSERT_EQ(warnings.size(), 1u);
  // The quotes make the search match a whole key, not a piece of a longer word.
  for (const std::string& key : GetParam().dropped)
    EXPECT_NE(warnings[0].find("'" + key + "'"), std::string::npos) << warnings[0];
  EXPECT_EQ(warnings[0].find("'coins'"), std::string::npos) << warnings[0];

  const auto aside = named_like(dir, R"(settings\.db\.corrupt-\d{8}T\d{6}Z)");
  ASSERT_EQ(aside.size(), 1u) << ::testing::PrintToString(dir.names());
  EXPECT_EQ(read_bytes(aside[0]), old_bytes);
  EXPECT_NE(warnings[0].find(aside[0]), std::string::npos) << warnings[0];

  // The second open must be silent, which proves the bad rows were removed from the file and not
  // just skipped in memory.
  log.clear();
  auto reopened = SettingsStore::open_file(path);
  EXPECT_EQ(reopened->get_int("coins"), 121);
  EXPECT_TRUE(log.at(LogLevel::warn).empty());
}

INSTANTIATE_TEST_SUITE_P(Store, BadRow, ::testing::ValuesIn(kBadRows),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ForeignLog, IsSetAsideAndTheFileKept) {
  TempDir dir;
  const std::string path = dir.file("settings.db");
  const std::string backup = dir.file("backup.db");
  const std::string crashed = dir.file("crashed.db");
  write_progress(path);
  std::filesystem::copy_file(path, backup);  // coins 120
  {
    auto store = SettingsStore::open_file(path);
    store->set_int("coins", 300);
    store->commit();
    // What a crash leaves: the file and its log, copied while the store is
    // open; coins 300 is only in the log.
    std::filesystem::copy_file(path, crashed);
    std::filesystem::copy_file(path + "-wal", crashed + "-wal");
    // A spare copy of the log, because opening and closing the crashed store below uses up the one
    // beside it.
    std::filesystem::copy_file(path + "-wal", dir.file("saved-wal"));
  }

  // The run's own log replays onto its own file...
  LogCapture log;
  // The temporary store closes at the end of this statement and folds its log, leaving the name
  // free.
  EXPECT_EQ(SettingsStore::open_file(crashed)->get_int("coins"), 300);
  EXPECT_TRUE(log.at(LogLevel::warn).empty());

  // ...but not onto the file restored from before that run.
  std::filesystem::rename(backup, crashed);
  // copy_file throws if the target exists, so this line relies on the earlier close having removed
  // the log.
  std::filesystem::copy_file(dir.file("saved-wal"), crashed + "-wal");
  const std::string log_bytes = read_bytes(crashed + "-wal");
  auto store = SettingsStore::open_file(crashed);
  // 120 comes from the restored file; 300 would mean that the foreign log had been replayed onto
  // it.
  EXPECT_EQ(store->get_int("coins"), 120);
  ASSERT_EQ(log.at(LogLevel::warn).size(), 1u);
  EXPECT_NE(log.at(LogLevel::warn)[0].find("another copy"), std::string::npos);
  const auto aside = named_like(dir, R"(crashed\.db-wal\.foreign-\d{8}T\d{6}Z)");
  ASSERT_EQ(aside.size(), 1u) << ::testing::PrintToString(dir.names());
  EXPECT_EQ(read_bytes(aside[0]), log_bytes);
  // Only the log is set aside; the database keeps its place.
  EXPECT_TRUE(named_like(dir, R"(crashed\.db\.corrupt.*)").empty());
  // Closes the store first, so the next open reads what was really left on disk.
  store.reset();
  EXPECT_EQ(SettingsStore::open_file(crashed)->get_int("stars"), 4);
}

TEST(CleanExit, LeavesTheFileAlone) {
  TempDir dir;
  const std::string path = dir.file("settings.db");
  write_progress(path);
  // The exact list also rules out a leftover log or shared-memory file.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"settings.db"});
  // The file by itself holds everything, so a copy of it alone is whole.
  std::filesystem::copy_file(path, dir.file("copy.db"));
  EXPECT_EQ(RawDb(dir.file("copy.db")).one("SELECT value FROM settings WHERE key = 'coins'"),
            "120");
}

// Each function puts something at the path, or at its log's path, that is not a plain file.
struct NotAFile {
  const char* name;
  std::function<void(const std::string&)> make;
};

// Opening a FIFO for reading normally blocks until a writer appears, so that case would hang if
// the store simply opened the path. In FolderAsLog the database itself is good and only its log's
// name is taken.
const NotAFile kNotAFile[] = {
    {"Folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
    {"Fifo", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
    {"FolderAsLog",
     [](const std::string& path) {
       write_progress(path);
       std::filesystem::create_directory(path + "-wal");
     }},
};

class NotAFileStore : public ::testing::TestWithParam<NotAFile> {};

// Left untouched, never waited on; the game runs in memory and says why.
TEST_P(NotAFileStore, IsLeftAloneAndTheGameRunsInMemory) {
  TempDir dir;
  const std::string path = dir.file("settings.db");
  GetParam().make(path);
  const auto before = dir.names();

  LogCapture log;
  {
    auto store = SettingsStore::open_file(path);
    EXPECT_EQ(store->saving_state(), SavingState::not_saving);
    store->set_int("coins", 5);
    // With nothing to save to, a commit must still leave the value readable in memory.
    store->commit();
    EXPECT_EQ(store->get_int("coins"), 5);
  }
  // The same names as before mean nothing was moved aside and no new file was made.
  EXPECT_EQ(dir.names(), before);
  const auto errors = log.at(LogLevel::error);
  // Later errors are allowed, but the first must give the reason; the assertion guards the index
  // below.
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("not a plain file"), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(Store, NotAFileStore, ::testing::ValuesIn(kNotAFile),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace ph

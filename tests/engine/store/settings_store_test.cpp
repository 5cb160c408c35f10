/*
 * Checks how the settings store reads, writes and saves values. The parameterised tests run the
 * same rules on a store in memory and on one with a file. The later tests follow a change on its
 * way: a set makes it pending, a commit moves it to SQLite's write-ahead log, and a checkpoint
 * folds the log into the main file. To see what really reached the disk they reopen the store or
 * look through a second connection, and one test makes the file impossible to open.
 */
#include "engine/store/settings_store.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "store_test_support.hpp"

namespace ph {
namespace {

using store_test::LogCapture;
using store_test::RawDb;
using store_test::TempDir;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The same rules hold with and without a file behind the store.
class StoreSemantics : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The parameter is true for a store with a file, which lives in this test's own scratch
    // folder.
    store_ = GetParam() ? SettingsStore::open_file(dir_.file("settings.db"))
                        : SettingsStore::in_memory();
  }
  TempDir dir_;
  std::unique_ptr<SettingsStore> store_;
};

TEST_P(StoreSemantics, MissingKeysReadZeroAndEmpty) {
  EXPECT_EQ(store_->get_int("nothing"), 0);
  EXPECT_EQ(store_->get_string("nothing"), "");
  EXPECT_FALSE(store_->has_pending());
}

TEST_P(StoreSemantics, WriteReplacesTypeAndValue) {
  store_->set_int("door", 5);
  // Reading with the wrong type yields the same empty value as a missing key; it neither converts
  // 5 to "5" nor fails.
  EXPECT_EQ(store_->get_string("door"), "");  // an int key read as text is missing
  store_->set_string("door", "open");
  EXPECT_EQ(store_->get_int("door"), 0);
  EXPECT_EQ(store_->get_string("door"), "open");
  store_->set_int("door", 9);
  EXPECT_EQ(store_->get_int("door"), 9);
  EXPECT_EQ(store_->get_string("door"), "");
}

TEST_P(StoreSemantics, AddIntSaturatesInsteadOfOverflowing) {
  struct Case {
    int32_t start;
    int32_t delta;
    int32_t expected;
  };
  // Sums outside the int32_t range stop at the nearer limit, so kMin + kMin stays kMin. The last
  // case needs no clamping: 2147483647 + (-2147483648) is -1, which a clamp applied too eagerly
  // would get wrong.
  const Case cases[] = {
      {5, 7, 12},           {kMax - 1, 1, kMax}, {kMax, 1, kMax},    {kMax, kMax, kMax},
      {kMin + 1, -1, kMin}, {kMin, -1, kMin},    {kMin, kMin, kMin}, {kMax, kMin, -1},
  };
  for (const Case& c : cases) {
    store_->set_int("counter", c.start);
    EXPECT_EQ(store_->add_int("counter", c.delta), c.expected) << c.start << " + " << c.delta;
    EXPECT_EQ(store_->get_int("counter"), c.expected);
  }
}

TEST_P(StoreSemantics, AddIntOnTextKeyWritesTheDeltaAsInt) {
  store_->set_string("note", "hello");
  // The text counts as 0, so the result is 0 + 3, and the key changes its type to int.
  EXPECT_EQ(store_->add_int("note", 3), 3);
  EXPECT_EQ(store_->get_int("note"), 3);
  EXPECT_EQ(store_->get_string("note"), "");
}

TEST_P(StoreSemantics, SettingTheHeldValueIsNoChange) {
  store_->set_int("n", 4);
  store_->set_string("s", "x");
  store_->commit();
  // Starts from an empty pending set, so what the next lines leave pending can only come from
  // them.
  ASSERT_FALSE(store_->has_pending());

  store_->set_int("n", 4);
  store_->set_string("s", "x");
  // Adding 0 gives the value already held, so it must not count as a change either.
  store_->add_int("n", 0);
  EXPECT_FALSE(store_->has_pending());

  store_->set_string("n", "4");  // same text, other type: a change
  EXPECT_TRUE(store_->has_pending());
  store_->commit();
  EXPECT_FALSE(store_->has_pending());
}

// The names make the results read as File or Memory instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Store, StoreSemantics, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "File" : "Memory"; });

TEST(SettingsStore, MemoryPathMeansNoFile) {
  auto store = SettingsStore::open_file(":memory:");
  // SQLite's special name is not reported as a path, and the store still takes commits.
  EXPECT_EQ(store->file_path(), "");
  store->set_int("a", 1);
  store->commit();
  EXPECT_EQ(store->get_int("a"), 1);
}

TEST(SettingsStore, ValuesSurviveReopenWithTheirTypes) {
  TempDir dir;
  // The folders do not exist yet, so opening the store has to create them.
  const std::string path = dir.file("nested/folder/settings.db");
  // The length is given because the text holds a zero byte, at which a plain literal would end.
  // The last byte is not valid UTF-8, so both key and value must be stored as raw bytes.
  const std::string odd("a\0b\xff", 4);
  {
    auto store = SettingsStore::open_file(path);
    EXPECT_EQ(store->file_path(), path);
    store->set_int("coins", kMin);
    store->set_string("empty", "");
    store->set_string(odd, odd);
    // Saved first as an int and then as text, so the reopened store must show the later type and
    // no trace of the 1.
    store->set_int("flip", 1);
    store->commit();
    store->set_string("flip", "now text");  // left for the destructor to save
  }
  RawDb raw(path);
  EXPECT_EQ(raw.one("SELECT typeof(value) FROM settings WHERE key = 'coins'"), "integer");
  EXPECT_EQ(raw.one("SELECT typeof(value) FROM settings WHERE key = 'empty'"), "text");
  EXPECT_EQ(raw.one("PRAGMA journal_mode"), "wal");
  EXPECT_NE(raw.one("PRAGMA application_id"), "0");  // marked as ours
  EXPECT_NE(raw.one("PRAGMA user_version"), "0");

  // Loading fills the table without marking anything as changed, hence nothing is pending at the
  // end.
  auto store = SettingsStore::open_file(path);
  EXPECT_EQ(store->get_int("coins"), kMin);
  EXPECT_EQ(store->get_string("empty"), "");
  EXPECT_EQ(store->get_string(odd), odd);
  EXPECT_EQ(store->get_string("flip"), "now text");
  EXPECT_EQ(store->get_int("flip"), 0);
  EXPECT_FALSE(store->has_pending());
}

TEST(SettingsStore, FrameWithoutChangeWritesNothing) {
  TempDir dir;
  const std::string path = dir.file("settings.db");
  auto store = SettingsStore::open_file(path);
  store->set_int("coins", 10);
  store->set_string("board", "hi");
  store->commit();

  // data_version moves whenever another connection commits to the file.
  RawDb watcher(path);
  // SQLite's data_version can only be compared with an earlier reading from the same connection,
  // so this watcher stays open through the test.
  const std::string before = watcher.one("PRAGMA data_version");
  // The log's size is a second witness: even a rewrite of equal values would append pages to it.
  const auto wal_size = std::filesystem::file_size(path + "-wal");

  store->commit();
  store->set_int("coins", 10);
  store->set_string("board", "hi");
  store->commit();
  EXPECT_EQ(watcher.one("PRAGMA data_version"), before);
  EXPECT_EQ(std::filesystem::file_size(path + "-wal"), wal_size);

  // A real change must move the number, which shows that the equal readings above were not just a
  // watcher that sees nothing.
  store->set_int("coins", 11);
  store->commit();
  EXPECT_NE(watcher.one("PRAGMA data_version"), before);
}

TEST(SettingsStore, OnlyCheckpointFoldsTheLogIntoTheFile) {
  TempDir dir;
  const std::string path = dir.file("settings.db");
  // The main file alone, without its log: what has been folded into it.
  const auto folded_rows = [&] {
    // Under the new name SQLite does not find the original's log, so the rows counted are those in
    // the main file.
    const std::string copy = dir.file("copy.db");
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    RawDb raw(copy);
    return raw.one("SELECT count(*) FROM settings");
  };
  auto store = SettingsStore::open_file(path);
  // Brings the table itself into the main file; without that, the count on the copy could fail for
  // want of a table.
  store->checkpoint();  // the empty table, as at a scene load
  // Far past the 1000 pages at which SQLite would checkpoint on its own.
  for (int frame = 0; frame < 1500; ++frame) {
    store->set_string("board" + std::to_string(frame), std::string(200, 'x'));
    store->commit();
  }
  // Each of the 1500 commits adds at least one page to the log. Had SQLite folded it at 1000
  // pages, the rows would show up in the copy.
  EXPECT_GT(std::filesystem::file_size(path + "-wal"), 1000u * 4096u);
  EXPECT_EQ(folded_rows(), "0");

  store->checkpoint();
  EXPECT_EQ(folded_rows(), "1500");
}

TEST(SettingsStore, UnusableFolderFallsBackToMemory) {
  TempDir dir;
  // A plain file where the folder should be makes it impossible to create the folder, whatever
  // rights the user has.
  store_test::write_bytes(dir.file("plain-file"), "not a folder");
  LogCapture log;
  auto store = SettingsStore::open_file(dir.file("plain-file/settings.db"));
  // An empty path shows that the store now works in memory; the single error names the path that
  // failed.
  EXPECT_EQ(store->file_path(), "");
  ASSERT_EQ(log.at(LogLevel::error).size(), 1u);
  EXPECT_NE(log.at(LogLevel::error)[0].find("plain-file"), std::string::npos);

  store->set_int("coins", 3);
  store->commit();
  store->checkpoint();
  EXPECT_EQ(store->get_int("coins"), 3);
  // Not lost and not pretended saved: kept for a later try, and said so.
  EXPECT_TRUE(store->has_pending());
  EXPECT_EQ(store->saving_state(), SavingState::not_saving);
  EXPECT_NE(store->unsaved_summary().find("'coins'"), std::string::npos);
}

}  // namespace
}  // namespace ph

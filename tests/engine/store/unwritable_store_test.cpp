// Stores that can be read but not written: a read-only folder or file, a full
// disk, a newer version's file. The player keeps his progress on screen, the
// changes wait in memory, and nothing of the file is lost or rewritten.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/store/settings_store.hpp"
#include "fault_vfs.hpp"
#include "store_test_support.hpp"

namespace ph {
namespace {

using store_test::FullDisk;
using store_test::LogCapture;
using store_test::RawDb;
using store_test::read_bytes;
using store_test::TempDir;

// Tries to save again at the next commit, so a test need not run through many frames after the
// obstacle is gone.
const StoreSettings kRetryAtOnce{.lasting = {}, .retry_every = 1};

// Leaves a closed store file behind. There is no commit here: the store's destructor saves both
// values at the end of the function.
void write_progress(const std::string& path) {
  auto store = SettingsStore::open_file(path);
  store->set_int("coins", 120);
  store->set_string("progress", "stage 4");
}

// One way to take write access from a store and give it back. Both functions act on the test's
// scratch folder, where the file is called settings.db.
struct Unwritable {
  const char* name;
  std::function<void(const TempDir&)> lock;  // makes the store unwritable
  std::function<void(const TempDir&)> unlock;
};

// In a read-only folder the file itself may be written, but SQLite cannot create its log and index
// beside it. With a read-only file it is the other way round.
const Unwritable kUnwritable[] = {
    {"ReadOnlyFolder", [](const TempDir& dir) { chmod(dir.path().c_str(), 0555); },
     [](const TempDir& dir) { chmod(dir.path().c_str(), 0755); }},
    {"ReadOnlyFile", [](const TempDir& dir) { chmod(dir.file("settings.db").c_str(), 0444); },
     [](const TempDir& dir) { chmod(dir.file("settings.db").c_str(), 0644); }},
};

class UnwritableStore : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableStore, LoadsKeepsChangesAndSavesOnceItCan) {
  TempDir dir;
  // Everything happens inside the body, which may run in a child process under another user: the
  // file has to belong to the user who changes its mode, and root would not be stopped by modes at
  // all.
  store_test::as_plain_user(dir, [&] {
    const std::string path = dir.file("settings.db");
    write_progress(path);
    GetParam().lock(dir);
    // Taken before the store is opened, so it also shows whether mere opening changes the file.
    const std::string bytes = read_bytes(path);

    // Begins after write_progress, so the one warning expected comes from opening the locked
    // store.
    LogCapture log;
    auto store = SettingsStore::open_file(path, kRetryAtOnce);
    EXPECT_EQ(store->get_int("coins"), 120);
    EXPECT_EQ(store->get_string("progress"), "stage 4");
    EXPECT_EQ(store->saving_state(), SavingState::not_saving);
    ASSERT_EQ(log.at(LogLevel::warn).size(), 1u);
    EXPECT_NE(log.at(LogLevel::warn)[0].find(path), std::string::npos);

    store->add_int("coins", 50);
    // Each of these commits fails, yet the change stays pending, the sum 120 + 50 = 170 stays
    // readable, and the file keeps its bytes.
    for (int frame = 0; frame < 3; ++frame) store->commit();
    EXPECT_TRUE(store->has_pending());
    EXPECT_EQ(store->get_int("coins"), 170);
    EXPECT_EQ(read_bytes(path), bytes);

    GetParam().unlock(dir);
    // The same store object recovers with a single commit; it need not be opened again.
    store->commit();
    EXPECT_FALSE(store->has_pending()) << store->unsaved_summary();
    EXPECT_EQ(store->saving_state(), SavingState::saving);
    // Closed first, so that the value read below can only come from the file.
    store.reset();
    EXPECT_EQ(SettingsStore::open_file(path)->get_int("coins"), 170);
  });
}

INSTANTIATE_TEST_SUITE_P(Store, UnwritableStore, ::testing::ValuesIn(kUnwritable),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(FullDisk, StoreLoadsAndSavesWhenSpaceReturns) {
  TempDir dir;
  const std::string path = dir.file("settings.db");
  write_progress(path);
  // Opening the log therefore has to create a new index, and a budget of 0 bytes refuses exactly
  // that.
  ASSERT_FALSE(std::filesystem::exists(path + "-shm"));  // a clean exit left no index

  // Must exist before the store opens, because only connections opened from now on pass through
  // it; declared first, it also outlives the store.
  FullDisk disk(0);
  LogCapture log;
  auto store = SettingsStore::open_file(path, kRetryAtOnce);
  EXPECT_EQ(store->get_int("coins"), 120);
  EXPECT_EQ(store->saving_state(), SavingState::not_saving);
  store->set_int("coins", 125);
  store->commit();
  EXPECT_TRUE(store->has_pending());

  // One MiB is enough for the index and the few pages of log that this change needs.
  disk.set_free_bytes(1 << 20);
  store->commit();
  EXPECT_FALSE(store->has_pending());
  store.reset();
  EXPECT_EQ(SettingsStore::open_file(path)->get_int("coins"), 125);
}

// A frame too big for the space left still saves its lasting keys, together;
// what never fits is reported when the store closes.
TEST(FullDisk, LastingKeysFitWhereTheWholeFrameDoesNot) {
  TempDir dir;
  const std::string path = dir.file("settings.db");
  write_progress(path);
  const auto lasting = [](std::string_view key) { return key == "coins" || key == "hammer"; };
  // Roomy at first, so the store opens normally and the shortage hits only the frame below.
  FullDisk disk(1 << 30);
  auto store = SettingsStore::open_file(path, {.lasting = lasting, .retry_every = 1});
  // 24576 bytes hold five 4096-byte pages with their log headers, but nowhere near the 204800
  // bytes of the note.
  disk.set_free_bytes(int64_t{24} * 1024);  // a few pages of log

  LogCapture log;
  // 120 - 75 leaves the 45 that is looked for in the file below.
  store->add_int("coins", -75);  // a purchase: the debit and the item go together
  store->set_int("hammer", 1);
  store->set_string("board.note", std::string(size_t{200} * 1024, 'x'));
  store->commit();
  EXPECT_TRUE(store->has_pending());
  EXPECT_EQ(store->saving_state(), SavingState::not_saving);
  {
    // A separate connection sees only what was committed, not what the store still holds in
    // memory.
    RawDb raw(path);
    EXPECT_EQ(raw.one("SELECT value FROM settings WHERE key = 'coins'"), "45");
    EXPECT_EQ(raw.one("SELECT value FROM settings WHERE key = 'hammer'"), "1");
    EXPECT_EQ(raw.one("SELECT count(*) FROM settings WHERE key = 'board.note'"), "0");
  }
  // Lists only what is still waiting, with the reason, so the saved coins must be absent.
  const std::string summary = store->unsaved_summary();
  EXPECT_NE(summary.find("'board.note'"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("'coins'"), std::string::npos) << summary;
  EXPECT_NE(summary.find("full"), std::string::npos) << summary;

  // Closed by hand while the log capture is alive. The capture was declared after the store and
  // would be destroyed first, missing the message about quitting.
  store.reset();
  const auto errors = log.at(LogLevel::error);
  ASSERT_EQ(errors.size(), 2u);  // the first failed frame, and the quit
  EXPECT_NE(errors[1].find("quitting"), std::string::npos) << errors[1];
  EXPECT_NE(errors[1].find("'board.note'"), std::string::npos) << errors[1];
}

TEST(NewerStore, IsLoadedAndNeverWritten) {
  TempDir dir;
  const std::string path = dir.file("settings.db");
  write_progress(path);
  {
    RawDb raw(path);
    // A higher version than the store's own makes the file count as newer. The 3.5 is a number the
    // store has no type for, and it must not keep the other keys from loading.
    raw.must("PRAGMA user_version=2; INSERT INTO settings VALUES('gems', 3.5)");
  }
  // RawDb leaves the log unfolded when it closes, so the main file does not yet hold the two
  // changes above. Equal bytes at the end therefore also prove that the store folded nothing.
  const std::string bytes = read_bytes(path);

  LogCapture log;
  {
    auto store = SettingsStore::open_file(path, kRetryAtOnce);
    EXPECT_EQ(store->get_int("coins"), 120);
    EXPECT_EQ(store->get_string("progress"), "stage 4");
    EXPECT_EQ(store->saving_state(), SavingState::newer_store);
    store->set_int("coins", 1);
    // With a retry at each commit, these and the checkpoint give the store several chances to
    // write, as does its destructor at the end of the block.
    for (int frame = 0; frame < 5; ++frame) store->commit();
    store->checkpoint();
  }
  ASSERT_EQ(log.at(LogLevel::warn).size(), 1u);
  EXPECT_NE(log.at(LogLevel::warn)[0].find("newer"), std::string::npos);
  EXPECT_TRUE(log.at(LogLevel::error).empty());
  EXPECT_EQ(read_bytes(path), bytes);
  // A newer file must not be mistaken for a damaged one and set aside under another name.
  for (const std::string& name : dir.names())
    EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
  EXPECT_EQ(RawDb(path).one("PRAGMA user_version"), "2");
}

}  // namespace
}  // namespace ph

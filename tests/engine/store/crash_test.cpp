// Kills a process that is committing frames at random moments and checks that
// the file always holds exactly one committed frame, never a torn or older one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/settings_store.hpp"
#include "store_test_support.hpp"

extern char** environ;

namespace ph {
namespace {

using store_test::LogCapture;
using store_test::RawDb;
using store_test::TempDir;

struct Writer {
  pid_t pid = -1;
  int out = -1;  // read end of the writer's stdout
};

Writer spawn_writer(const std::string& path) {
  Writer writer;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return writer;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::string exe = PH_STORE_WRITER_EXE;
  std::string file = path;
  std::string checkpoint_every = "25";
  char* argv[] = {exe.data(), file.data(), checkpoint_every.data(), nullptr};
  const int rc = posix_spawn(&writer.pid, exe.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  writer.out = fds[0];
  if (rc != 0) {
    ADD_FAILURE() << "spawn " << exe << ": " << std::strerror(rc);
    writer.pid = -1;
  }
  return writer;
}

// Blocks until the writer has said where it starts (it has opened the file).
bool wait_until_started(const Writer& writer, std::vector<char>& got) {
  while (got.size() < sizeof(int32_t)) {
    pollfd ready{writer.out, POLLIN, 0};
    if (poll(&ready, 1, 10'000) != 1) return false;
    char buffer[64];
    const ssize_t n = read(writer.out, buffer, sizeof buffer);
    if (n <= 0) return false;
    got.insert(got.end(), buffer, buffer + n);
  }
  return true;
}

// Everything the dead writer reported, as seq numbers.
std::vector<int32_t> drain(const Writer& writer, std::vector<char> got) {
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(writer.out, buffer, sizeof buffer)) > 0)
    got.insert(got.end(), buffer, buffer + n);
  std::vector<int32_t> seqs(got.size() / sizeof(int32_t));
  if (!seqs.empty()) std::memcpy(seqs.data(), got.data(), seqs.size() * sizeof(int32_t));
  return seqs;
}

struct Snapshot {
  int64_t seq = 0;
  int64_t coins = 0;
  int64_t stars = 0;
  int64_t frame = 0;
  std::string note;
};

// Reads the file as left by the killed writer, through a plain connection
// that does not fold the log, so the next writer recovers it itself.
Snapshot read_frame(const std::string& path) {
  Snapshot snap;
  if (!std::filesystem::exists(path)) return snap;
  RawDb raw(path);
  EXPECT_EQ(raw.one("PRAGMA integrity_check"), "ok");
  if (raw.one("SELECT count(*) FROM sqlite_schema WHERE name = 'settings'") == "0") return snap;
  for (const auto& row : raw.rows("SELECT key, value, typeof(value) FROM settings")) {
    const std::string& key = row[0];
    if (key == "board.note") {
      EXPECT_EQ(row[2], "text");
      snap.note = row[1];
      continue;
    }
    EXPECT_EQ(row[2], "integer") << key;
    const int64_t value = std::stoll(row[1]);
    if (key == "seq")
      snap.seq = value;
    else if (key == "coins")
      snap.coins = value;
    else if (key == "stars")
      snap.stars = value;
    else if (key == "board.frame")
      snap.frame = value;
    else
      ADD_FAILURE() << "unexpected key " << key;
  }
  return snap;
}

TEST(StoreCrash, KilledWriterLeavesOneWholeCommittedFrame) {
  constexpr int kKills = 250;
  TempDir dir;
  const std::string path = dir.file("settings.db");
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(0, 30'000);
  std::uniform_int_distribution<int> early_delay_us(0, 2'000);

  int64_t last_seq = 0;
  int mid_frame_kills = 0;
  for (int kill_number = 1; kill_number <= kKills; ++kill_number) {
    SCOPED_TRACE(::testing::Message() << "kill " << kill_number);
    Writer writer = spawn_writer(path);
    ASSERT_NE(writer.pid, -1);
    std::vector<char> got;
    // One kill in ten lands while the writer is still starting or opening.
    const bool early = kill_number % 10 == 0;
    bool started = true;
    if (early) {
      std::this_thread::sleep_for(std::chrono::microseconds(early_delay_us(random)));
    } else {
      started = wait_until_started(writer, got);
      if (started) std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    }
    kill(writer.pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(writer.pid, &status, 0), writer.pid);
    ASSERT_TRUE(started) << "writer did not start";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "writer ended by itself, status " << status;
    const std::vector<int32_t> reported = drain(writer, std::move(got));
    close(writer.out);

    const Snapshot snap = read_frame(path);
    // One frame, whole: the transfer's debit and credit and the board keys
    // all belong to the same seq.
    EXPECT_EQ(snap.coins, -7 * snap.seq);
    EXPECT_EQ(snap.stars, 7 * snap.seq);
    EXPECT_EQ(snap.coins + snap.stars, 0);
    EXPECT_EQ(snap.frame, snap.seq);
    EXPECT_EQ(snap.note, snap.seq == 0 ? "" : "frame " + std::to_string(snap.seq));
    // In order, and nothing that was committed is lost: the file holds the
    // last frame reported, or the one after if the kill came between its
    // commit and its report.
    EXPECT_GE(snap.seq, last_seq);
    if (reported.empty()) {
      EXPECT_EQ(snap.seq, last_seq);
    } else {
      EXPECT_EQ(reported.front(), last_seq) << "writer did not continue from the file";
      EXPECT_GE(snap.seq, reported.back());
      EXPECT_LE(snap.seq, int64_t{reported.back()} + 1);
      if (reported.size() > 1) ++mid_frame_kills;
    }
    last_seq = snap.seq;

    // Now and then, the store itself must accept the file as it was left.
    if (kill_number % 25 == 0) {
      LogCapture log;
      EXPECT_EQ(SettingsStore::open_file(path)->get_int("seq"), snap.seq);
      EXPECT_TRUE(log.at(LogLevel::warn).empty());
      EXPECT_TRUE(log.at(LogLevel::error).empty());
    }
    if (::testing::Test::HasFailure()) break;
  }
  for (const std::string& name : dir.names()) {
    EXPECT_EQ(name.find("corrupt"), std::string::npos) << "store was moved aside: " << name;
  }
  RecordProperty("frames", std::to_string(last_seq));
  RecordProperty("mid_frame_kills", std::to_string(mid_frame_kills));
  EXPECT_GT(mid_frame_kills, kKills / 4);  // the kills did land in running frames
  EXPECT_GT(last_seq, 0);
}

}  // namespace
}  // namespace ph

// What a frame's commit costs, next to what SQLite and the disk cost bare.
// Each case times single frames (the writes plus commit()) and reports the median, 99th percentile
// and worst one in microseconds (the mean alone hides the stalls that matter).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/settings_store.hpp"
#include "game/state/keys.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// A scratch folder for one case, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ph-store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  bool ok() const { return !path_.empty(); }
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

class Samples {
 public:
  explicit Samples(size_t expected) { micros_.reserve(expected); }

  // Times one call of `work` and hands the time to the benchmark too.
  template <class Work>
  void time(benchmark::State& state, Work&& work) {
    const auto start = Clock::now();
    work();
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    micros_.push_back(took.count() * 1e6);
  }

  void report(benchmark::State& state) {
    if (micros_.empty()) return;
    std::sort(micros_.begin(), micros_.end());
    state.counters["median_us"] = rank(0.50);
    state.counters["p99_us"] = rank(0.99);
    state.counters["max_us"] = micros_.back();
  }

 private:
  // Nearest-rank percentile.
  double rank(double fraction) const {
    const auto n = static_cast<double>(micros_.size());
    const auto index = static_cast<size_t>(std::max(1.0, std::ceil(fraction * n))) - 1;
    return micros_[index];
  }
  std::vector<double> micros_;
};

// Scene loads fold the log now and then; do the same outside the timing.
constexpr int64_t kFramesPerScene = 500;

void store_case(benchmark::State& state, bool lasting, bool change) {
  ScratchDir dir;
  if (!dir.ok()) return state.SkipWithError("no scratch folder");
  auto store =
      ph::SettingsStore::open_file(dir.file("settings.db"), {.lasting = game::keys::is_lasting});
  if (store->file_path().empty()) return state.SkipWithError("store fell back to memory");
  Samples samples(static_cast<size_t>(state.max_iterations));
  int32_t frame = 0;
  for (auto _ : state) {
    ++frame;
    const std::string note = change ? std::to_string(frame) : "same";
    const int32_t value = change ? frame : 1;
    samples.time(state, [&] {
      store->set_int(lasting ? "coins" : "board.a", value);
      store->set_int(lasting ? "level3" : "board.b", value);
      store->set_string("board.note", note);
      store->commit();
    });
    if (frame % kFramesPerScene == 0) store->checkpoint();
  }
  samples.report(state);
}

void BM_StoreCommitBoardKeys(benchmark::State& state) {
  store_case(state, false, true);
}
void BM_StoreCommitLastingKeys(benchmark::State& state) {
  store_case(state, true, true);
}
void BM_StoreFrameWithoutChange(benchmark::State& state) {
  store_case(state, false, false);
}

// SQLite as it comes (its own automatic checkpoints included), three rows in
// one transaction.
void bare_sqlite(benchmark::State& state, const char* synchronous) {
  ScratchDir dir;
  if (!dir.ok()) return state.SkipWithError("no scratch folder");
  sqlite3* db = nullptr;
  sqlite3_open(dir.file("bare.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, synchronous, nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE t(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID", nullptr,
               nullptr, nullptr);
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO t(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     -1, &upsert, nullptr);
  sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
  if (!begin || !upsert || !commit) state.SkipWithError(sqlite3_errmsg(db));

  static constexpr const char* kKeys[] = {"a", "b", "c"};
  Samples samples(static_cast<size_t>(state.max_iterations));
  int frame = 0;
  for (auto _ : state) {
    if (!commit) break;
    ++frame;
    samples.time(state, [&] {
      sqlite3_step(begin);
      sqlite3_reset(begin);
      for (const char* key : kKeys) {
        sqlite3_bind_text(upsert, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, frame);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
      }
      if (sqlite3_step(commit) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
      sqlite3_reset(commit);
    });
  }
  samples.report(state);
  sqlite3_finalize(begin);
  sqlite3_finalize(upsert);
  sqlite3_finalize(commit);
  sqlite3_close(db);
}

void BM_BareSqliteNormal(benchmark::State& state) {
  bare_sqlite(state, "PRAGMA synchronous=NORMAL");
}
void BM_BareSqliteFull(benchmark::State& state) {
  bare_sqlite(state, "PRAGMA synchronous=FULL");
}

// The floor for anything durable: rewrite 64 bytes of a file and fsync it.
void BM_BareWriteFsync(benchmark::State& state) {
  ScratchDir dir;
  if (!dir.ok()) return state.SkipWithError("no scratch folder");
  const int fd = open(dir.file("small.bin").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return state.SkipWithError("cannot create the file");
  char bytes[64] = {};
  Samples samples(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    ++bytes[0];
    samples.time(state, [&] {
      if (pwrite(fd, bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes) || fsync(fd)) {
        state.SkipWithError("write failed");
      }
    });
  }
  samples.report(state);
  close(fd);
}

}  // namespace

// Fixed counts: enough samples for a steady 99th percentile, and the whole
// run stays within a few seconds on an ordinary disk (synced cases ~0.2 ms).
#define PH_STORE_BENCH(name, iterations) \
  BENCHMARK(name)->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMicrosecond)
PH_STORE_BENCH(BM_StoreCommitBoardKeys, 20000);
PH_STORE_BENCH(BM_StoreCommitLastingKeys, 5000);
PH_STORE_BENCH(BM_StoreFrameWithoutChange, 100000);
PH_STORE_BENCH(BM_BareSqliteNormal, 20000);
PH_STORE_BENCH(BM_BareSqliteFull, 5000);
PH_STORE_BENCH(BM_BareWriteFsync, 5000);

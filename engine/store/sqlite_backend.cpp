#include "engine/store/sqlite_backend.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/log.hpp"

namespace ph::store {

std::unique_ptr<SqliteBackend> SqliteBackend::create(Db db, std::string path, LastingKeys lasting) {
  std::unique_ptr<SqliteBackend> backend(
      new SqliteBackend(std::move(db), std::move(path), std::move(lasting)));
  sqlite3* handle = backend->db_.get();
  // A frame never waits for a lock: a busy file is a failed commit, retried
  // next frame.
  sqlite3_busy_timeout(handle, 0);
  // SQLite's own checkpoints stall a commit now and then; ours run at scene
  // loads and on quit.
  int rc = run_sql(handle, "PRAGMA wal_autocheckpoint=0");
  // After a checkpoint the log is reused from its start; past this size it is
  // cut back then, so a long scene does not leave a large file behind.
  if (rc == SQLITE_OK) rc = run_sql(handle, "PRAGMA journal_size_limit=4194304");
  if (rc == SQLITE_OK) rc = run_sql(handle, "PRAGMA synchronous=NORMAL");
  if (rc == SQLITE_OK) backend->begin_ = prepare(handle, "BEGIN IMMEDIATE", rc);
  if (rc == SQLITE_OK) {
    backend->upsert_ = prepare(handle,
                               "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               rc);
  }
  if (rc == SQLITE_OK) backend->commit_ = prepare(handle, "COMMIT", rc);
  if (rc == SQLITE_OK) backend->rollback_ = prepare(handle, "ROLLBACK", rc);
  if (rc == SQLITE_OK) {
    int bump_rc = SQLITE_OK;
    backend->bump_ = prepare(handle, "UPDATE lineage SET commits = commits + 1", bump_rc);
  }
  if (rc != SQLITE_OK) {
    log_error("settings store: cannot prepare '", backend->path_,
              "' for saving: ", sqlite3_errmsg(handle), "; settings are kept in memory only");
    return nullptr;
  }
  return backend;
}

int SqliteBackend::use_sync(Sync wanted, std::string& error) {
  if (wanted == sync_) return SQLITE_OK;
  // A pragma takes effect when prepared, so it cannot be a reused statement.
  const int rc = run_sql(
      db_.get(), wanted == Sync::full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db_.get());
    return rc;
  }
  sync_ = wanted;
  ++sync_switches_;
  return SQLITE_OK;
}

int SqliteBackend::write_rows(std::span<const ValueTable::Entry* const> changes,
                              std::string& error) {
  sqlite3_stmt* upsert = upsert_.get();
  for (const ValueTable::Entry* entry : changes) {
    const std::string& key = entry->first;
    const Value& value = entry->second.value;
    int rc = sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK) {
      rc = value.is_text ? sqlite3_bind_text64(upsert, 2, value.text.data(), value.text.size(),
                                               SQLITE_STATIC, SQLITE_UTF8)
                         : sqlite3_bind_int(upsert, 2, value.number);
    }
    if (rc == SQLITE_OK)
      rc = run(upsert, &error);
    else
      error = sqlite3_errmsg(db_.get());
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

bool SqliteBackend::write(std::span<const ValueTable::Entry* const> changes, bool part) {
  if (changes.empty()) return true;
  const bool lasting =
      lasting_ && std::any_of(changes.begin(), changes.end(),
                              [this](const auto* entry) { return lasting_(entry->first); });
  std::string error;
  int rc = use_sync(lasting ? Sync::full : Sync::normal, error);
  if (rc == SQLITE_OK) rc = run(begin_.get(), &error);
  if (rc == SQLITE_OK) {
    rc = write_rows(changes, error);
    sqlite3_clear_bindings(upsert_.get());  // the bound text belongs to the table
  }
  if (rc == SQLITE_OK && bump_) rc = run(bump_.get(), &error);
  if (rc == SQLITE_OK) rc = run(commit_.get(), &error);
  if (rc != SQLITE_OK) {
    if (sqlite3_get_autocommit(db_.get()) == 0) run(rollback_.get());
    if (!failing_ && !part) {
      log_error("settings store: could not save to '", path_, "': ", error,
                "; keeping the changes in memory and retrying every frame");
    }
    if (!part) failing_ = true;
    last_error_ = error;
    return false;
  }
  if (part) return true;
  if (failing_) log_info("settings store: saving to '", path_, "' works again");
  failing_ = false;
  return true;
}

void SqliteBackend::fold_all() {
  const int rc =
      sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    log_warn("settings store: could not fold the log of '", path_,
             "' into the file: ", sqlite3_errmsg(db_.get()));
  }
}

void SqliteBackend::checkpoint() {
  // Not TRUNCATE: emptying the log file makes every later synced commit grow
  // it again, and growing a file costs the disk an extra metadata write
  // (about twice the time of a full-sync commit into reused space).
  const int rc =
      sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc == SQLITE_OK) return;
  if (primary(rc) == SQLITE_BUSY) {
    // Another connection is reading or writing; what could be folded was.
    log_debug("settings store: checkpoint of '", path_,
              "' was partial: ", sqlite3_errmsg(db_.get()));
    return;
  }
  log_warn("settings store: checkpoint of '", path_, "' failed: ", sqlite3_errmsg(db_.get()));
}

}  // namespace ph::store

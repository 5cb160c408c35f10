#pragma once
// Saves a frame's changes to the store file in one transaction and folds the
// write-ahead log back into the file on request.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/store/settings_store.hpp"
#include "engine/store/sqlite_handle.hpp"
#include "engine/store/value_table.hpp"

namespace ph::store {

class SqliteBackend {
 public:
  enum class Sync { normal, full };

  using LastingKeys = ph::LastingKeys;

  // Takes a connection from open_store_file(). Null, with the reason logged,
  // if it cannot be set up for writing.
  static std::unique_ptr<SqliteBackend> create(Db db, std::string path, LastingKeys lasting = {});

  // One transaction for all of `changes`, fully synced when any of them is a
  // lasting key. False if it failed; the first failure after a success is
  // logged. A `part` of a frame's changes that goes through does not count as
  // saving working again.
  bool write(std::span<const ValueTable::Entry* const> changes, bool part = false);
  void checkpoint();
  // Quitting: folds the whole log into the file, so closing removes it and
  // the file alone holds everything.
  void fold_all();

  // Whether the last whole write failed, and SQLite's words for why.
  bool failing() const { return failing_; }
  const std::string& last_error() const { return last_error_; }

  const std::string& path() const { return path_; }
  // The synchronous level in force, and how often it was switched.
  Sync sync() const { return sync_; }
  uint64_t sync_switches() const { return sync_switches_; }

 private:
  SqliteBackend(Db db, std::string path, LastingKeys lasting)
      : db_(std::move(db)), path_(std::move(path)), lasting_(std::move(lasting)) {}
  int use_sync(Sync wanted, std::string& error);
  int write_rows(std::span<const ValueTable::Entry* const> changes, std::string& error);

  Db db_;  // first, so the statements below are finalised before it closes
  Statement begin_;
  Statement upsert_;
  Statement commit_;
  Statement rollback_;
  Statement bump_;  // raises the lineage count; null on files without one
  std::string path_;
  std::string last_error_;
  LastingKeys lasting_;
  Sync sync_ = Sync::normal;
  uint64_t sync_switches_ = 0;
  bool failing_ = false;
};

}  // namespace ph::store

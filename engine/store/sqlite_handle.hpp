#pragma once
// Owners for SQLite handles, so every early return closes what it opened.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ph::store {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Prepares one statement that will be run many times; null on failure with
// `rc` set.
Statement prepare(sqlite3* db, std::string_view sql, int& rc);

// Runs one statement to the end and resets it. SQLITE_OK on success, else the
// error code; the message is copied into `error` when given, before the reset
// can clear it.
int run(sqlite3_stmt* statement, std::string* error = nullptr);

// Runs one SQL statement; the first column of the first row (if any) goes to
// `first_column`.
int run_sql(sqlite3* db, std::string_view sql, std::string* first_column = nullptr);

// Runs a query returning one integer.
int query_int(sqlite3* db, std::string_view sql, int64_t& out);

// The primary result code, without the extended bits.
inline int primary(int rc) {
  return rc & 0xff;
}

}  // namespace ph::store

/*
 * Prepares and runs SQL for the rest of the store. prepare() and run() work as a pair for
 * statements that are kept and reused, while run_sql() and query_int() prepare, step and finalise
 * a statement within one call. Text that holds no statement gives SQLITE_MISUSE, so a null
 * statement never comes with SQLITE_OK.
 */
#include "engine/store/sqlite_handle.hpp"

namespace ph::store {

Statement prepare(sqlite3* db, std::string_view sql, int& rc) {
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                          &raw, nullptr);
  Statement statement(raw);
  if (rc == SQLITE_OK && !statement) rc = SQLITE_MISUSE;  // empty SQL
  if (rc != SQLITE_OK) statement.reset();
  return statement;
}

int run(sqlite3_stmt* statement, std::string* error) {
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE && error) *error = sqlite3_errmsg(sqlite3_db_handle(statement));
  // Reset after errors too, so the next run starts afresh. Bound values survive a reset.
  sqlite3_reset(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Compiles just the first statement in `sql` and ignores text after it.
int run_sql(sqlite3* db, std::string_view sql, std::string* first_column) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  Statement statement(raw);
  if (rc != SQLITE_OK) return rc;
  if (!statement) return SQLITE_MISUSE;
  rc = sqlite3_step(statement.get());
  if (rc == SQLITE_ROW && first_column) {
    const unsigned char* text = sqlite3_column_text(statement.get(), 0);
    *first_column = text ? reinterpret_cast<const char*>(text) : "";
  }
  while (rc == SQLITE_ROW) rc = sqlite3_step(statement.get());
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int query_int(sqlite3* db, std::string_view sql, int64_t& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  Statement statement(raw);
  if (rc != SQLITE_OK) return rc;
  if (!statement) return SQLITE_MISUSE;
  rc = sqlite3_step(statement.get());
  // A query without rows is an error here, so `out` is set only when SQLITE_OK is returned.
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_MISUSE : rc;
  out = sqlite3_column_int64(statement.get(), 0);
  return SQLITE_OK;
}

}  // namespace ph::store

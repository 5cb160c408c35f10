#include "engine/store/store_file.hpp"

#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"

namespace ph::store {
namespace {

enum class Verdict { ok, not_a_store, unusable };

// What came of one try at opening the file.
struct Attempt {
  Db db;
  Verdict verdict = Verdict::unusable;
  std::string why;
  std::vector<std::pair<std::string, Value>> rows;
};

// Opening only reads, so it may wait a little for another writer; frames
// never wait (the backend sets the timeout to 0 afterwards).
constexpr int kOpenBusyTimeoutMs = 200;

Attempt fail(Attempt attempt, Verdict verdict, std::string why) {
  attempt.verdict = verdict;
  attempt.why = std::move(why);
  return attempt;
}

// An SQLite error while looking at the file. Only "not a database" and
// "corrupt" mean the file is bad; anything else (locked, I/O, no memory) is a
// reason not to touch it.
Attempt sqlite_fail(Attempt attempt, int rc, std::string_view doing) {
  const int code = primary(rc);
  const Verdict verdict =
      code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? Verdict::not_a_store : Verdict::unusable;
  std::string why = cat(doing, ": ", sqlite3_errmsg(attempt.db.get()));
  return fail(std::move(attempt), verdict, std::move(why));
}

Attempt create_fresh(Attempt attempt) {
  sqlite3* db = attempt.db.get();
  if (sqlite3_db_readonly(db, "main") == 1) {
    return fail(std::move(attempt), Verdict::unusable, "the file is read-only");
  }
  int rc = run_sql(db, "PRAGMA journal_mode=WAL");
  if (rc != SQLITE_OK) return sqlite_fail(std::move(attempt), rc, "switching to WAL");
  // Table and marks in one transaction: a crash leaves an empty file, which
  // the next start simply sets up again.
  const std::string setup =
      cat("BEGIN IMMEDIATE;", kCreateTable, ";PRAGMA application_id=", kApplicationId,
          ";PRAGMA user_version=", kSchemaVersion, ";COMMIT");
  rc = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Attempt failed = sqlite_fail(std::move(attempt), rc, "creating the store");
    if (sqlite3_get_autocommit(failed.db.get()) == 0) run_sql(failed.db.get(), "ROLLBACK");
    return failed;
  }
  attempt.verdict = Verdict::ok;
  return attempt;
}

Attempt read_rows(Attempt attempt) {
  int rc = SQLITE_OK;
  Statement select = prepare(attempt.db.get(), "SELECT key, value FROM settings", rc);
  if (!select) return sqlite_fail(std::move(attempt), rc, "reading the settings");
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = select.get();
    const auto* key_text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    std::string key(key_text ? key_text : "", static_cast<size_t>(sqlite3_column_bytes(row, 0)));
    Value value;
    switch (sqlite3_column_type(row, 1)) {
      case SQLITE_INTEGER: {
        const int64_t number = sqlite3_column_int64(row, 1);
        if (number < std::numeric_limits<int32_t>::min() ||
            number > std::numeric_limits<int32_t>::max()) {
          return fail(std::move(attempt), Verdict::not_a_store,
                      cat("key '", key, "' holds ", number, ", outside the 32-bit range"));
        }
        value.number = static_cast<int32_t>(number);
        break;
      }
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        value.is_text = true;
        value.text.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, 1)));
        break;
      }
      default:
        return fail(std::move(attempt), Verdict::not_a_store,
                    cat("key '", key, "' holds a value that is neither int nor text"));
    }
    attempt.rows.emplace_back(std::move(key), std::move(value));
  }
  if (rc != SQLITE_DONE) return sqlite_fail(std::move(attempt), rc, "reading the settings");
  attempt.verdict = Verdict::ok;
  return attempt;
}

Attempt check_existing(Attempt attempt) {
  sqlite3* db = attempt.db.get();
  std::string quick_check;
  int rc = run_sql(db, "PRAGMA quick_check", &quick_check);
  if (rc != SQLITE_OK) return sqlite_fail(std::move(attempt), rc, "checking the file");
  if (quick_check != "ok") {
    return fail(std::move(attempt), Verdict::not_a_store, cat("quick_check: ", quick_check));
  }
  std::string table_sql;
  rc = run_sql(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'settings'",
               &table_sql);
  if (rc != SQLITE_OK) return sqlite_fail(std::move(attempt), rc, "reading the schema");
  if (table_sql != kCreateTable) {
    return fail(std::move(attempt), Verdict::not_a_store,
                "the settings table is missing or laid out differently");
  }
  std::string mode;
  rc = run_sql(db, "PRAGMA journal_mode=WAL", &mode);
  if (rc != SQLITE_OK) return sqlite_fail(std::move(attempt), rc, "switching to WAL");
  if (mode != "wal") log_debug("settings store: journal mode stays ", mode);
  return read_rows(std::move(attempt));
}

Attempt try_open(const std::string& path) {
  Attempt attempt;
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  attempt.db.reset(raw);
  if (rc != SQLITE_OK) {
    if (!attempt.db) return fail(std::move(attempt), Verdict::unusable, "out of memory");
    return sqlite_fail(std::move(attempt), rc, "opening");
  }
  sqlite3* db = attempt.db.get();
  // Closing must not checkpoint a log into a file we may still move aside.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);

  int64_t application_id = 0;
  int64_t version = 0;
  int64_t objects = 0;
  int step = query_int(db, "PRAGMA application_id", application_id);
  if (step == SQLITE_OK) step = query_int(db, "PRAGMA user_version", version);
  if (step == SQLITE_OK) step = query_int(db, "SELECT count(*) FROM sqlite_schema", objects);
  if (step != SQLITE_OK) return sqlite_fail(std::move(attempt), step, "reading the header");

  if (application_id == 0 && version == 0 && objects == 0) {
    return create_fresh(std::move(attempt));
  }
  if (application_id != kApplicationId) {
    return fail(std::move(attempt), Verdict::not_a_store,
                application_id == 0 ? std::string("it is some other SQLite database")
                                    : cat("it belongs to another application (application_id ",
                                          application_id, ")"));
  }
  if (version != kSchemaVersion) {
    return fail(std::move(attempt), Verdict::not_a_store, cat("unknown store version ", version));
  }
  return check_existing(std::move(attempt));
}

Db take(Attempt& attempt, const std::string& path, ValueTable& into) {
  for (auto& [key, value] : attempt.rows) into.load(std::move(key), std::move(value));
  sqlite3_db_config(attempt.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (sqlite3_db_readonly(attempt.db.get(), "main") == 1) {
    log_warn("settings store: '", path, "' is read-only; changes will not be saved");
  }
  return std::move(attempt.db);
}

}  // namespace

Db open_store_file(const std::string& path, ValueTable& into) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      log_error("settings store: cannot create folder '", folder.string(), "' for '", path,
                "': ", ec.message(), "; settings are kept in memory only");
      return nullptr;
    }
  }

  Attempt first = try_open(path);
  if (first.verdict == Verdict::ok) return take(first, path, into);
  if (first.verdict == Verdict::unusable) {
    log_error("settings store: cannot use '", path, "' (", first.why,
              "); settings are kept in memory only");
    return nullptr;
  }

  first.db.reset();  // closed before its files are renamed
  const MovedAside moved = move_aside(path, std::time(nullptr));
  if (moved.path.empty()) {
    log_error("settings store: '", path, "' is not a valid store (", first.why,
              ") and could not be moved aside (", moved.error,
              "); leaving it untouched, settings are kept in memory only");
    return nullptr;
  }
  log_warn("settings store: '", path, "' is not a valid store (", first.why, "); moved it to '",
           moved.path, "'", moved.error.empty() ? "" : cat(" (", moved.error, ")"),
           " and starting a fresh store");

  Attempt fresh = try_open(path);
  if (fresh.verdict != Verdict::ok) {
    log_error("settings store: cannot create a fresh store at '", path, "' (", fresh.why,
              "); settings are kept in memory only");
    return nullptr;
  }
  return take(fresh, path, into);
}

}  // namespace ph::store

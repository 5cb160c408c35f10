#include "engine/store/store_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"

namespace ph::store {
namespace {

enum class Verdict { ok, not_a_store, newer, unusable };

// What came of one try at opening the file.
struct Attempt {
  Db db;
  Verdict verdict = Verdict::unusable;
  std::string why;
  std::vector<std::pair<std::string, Value>> rows;
  std::vector<std::string> dropped;  // keys whose values the store cannot hold
};

// Opening only reads, so it may wait a little for another writer; frames
// never wait (the backend sets the timeout to 0 afterwards).
constexpr int kOpenBusyTimeoutMs = 200;

// Rows the store cannot hold: what read_rows() drops, as SQL.
constexpr const char* kDeleteBadRows =
    "DELETE FROM settings WHERE typeof(key) <> 'text' OR typeof(value) NOT IN ('integer', 'text') "
    "OR (typeof(value) = 'integer' AND value NOT BETWEEN -2147483648 AND 2147483647)";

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
  std::string why = cat(doing, ": ", attempt.db ? sqlite3_errmsg(attempt.db.get()) : "no memory");
  return fail(std::move(attempt), verdict, std::move(why));
}

// A FIFO would block the first read forever and a folder cannot be opened:
// anything but a plain file (or a link to one) is left alone.
std::string not_a_plain_file(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::string name = path + suffix;
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) continue;
    if (!S_ISREG(info.st_mode)) {
      return cat("'", name, "' is ", S_ISDIR(info.st_mode) ? "a folder, " : "", "not a plain file");
    }
  }
  return {};
}

// Why an existing store could be read but not written, judged before SQLite
// opens it (and makes its companions after the file); empty if it can be.
std::string cannot_write(const std::string& path) {
  if (::access(path.c_str(), F_OK) != 0) return {};
  if (::access(path.c_str(), W_OK) != 0) return "the file is read-only";
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0) return "its folder is read-only";
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string name = path + suffix;
    if (::access(name.c_str(), F_OK) == 0 && ::access(name.c_str(), W_OK) != 0)
      return cat("'", name, "' is read-only");
  }
  return {};
}

std::string quoted_list(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& key : keys) out += cat(out.empty() ? "'" : ", '", key, "'");
  return out;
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
  const std::string setup = cat("BEGIN IMMEDIATE;", kCreateTable, ";", kCreateLineage,
                                ";PRAGMA application_id=", kApplicationId,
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

// Reads every row; a value that is no int32 and no text is left out and its
// key noted, so one bad row does not cost the others.
Attempt read_rows(Attempt attempt) {
  int rc = SQLITE_OK;
  Statement select = prepare(attempt.db.get(), "SELECT key, value FROM settings", rc);
  if (!select) return sqlite_fail(std::move(attempt), rc, "reading the settings");
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = select.get();
    const bool text_key = sqlite3_column_type(row, 0) == SQLITE_TEXT;
    const auto* key_text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    std::string key(key_text ? key_text : "", static_cast<size_t>(sqlite3_column_bytes(row, 0)));
    Value value;
    bool usable = text_key;
    switch (sqlite3_column_type(row, 1)) {
      case SQLITE_INTEGER: {
        const int64_t number = sqlite3_column_int64(row, 1);
        usable = usable && number >= std::numeric_limits<int32_t>::min() &&
                 number <= std::numeric_limits<int32_t>::max();
        value.number = usable ? static_cast<int32_t>(number) : 0;
        break;
      }
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        value.is_text = true;
        value.text.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, 1)));
        break;
      }
      default:
        usable = false;
    }
    if (usable)
      attempt.rows.emplace_back(std::move(key), std::move(value));
    else
      attempt.dropped.push_back(std::move(key));
  }
  if (rc != SQLITE_DONE) return sqlite_fail(std::move(attempt), rc, "reading the settings");
  attempt.verdict = Verdict::ok;
  return attempt;
}

// Checks the file's pages and layout. Switches it to WAL when `writable`.
Attempt check_existing(Attempt attempt, bool writable) {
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
  if (writable) {
    std::string mode;
    rc = run_sql(db, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return sqlite_fail(std::move(attempt), rc, "switching to WAL");
    if (mode != "wal") log_debug("settings store: journal mode stays ", mode);
  }
  return read_rows(std::move(attempt));
}

// `flags` as for sqlite3_open_v2; `uri` is opened instead of `path` when set.
Attempt open_connection(const std::string& path, int flags, const std::string& uri = {}) {
  Attempt attempt;
  if (std::string odd = not_a_plain_file(path); !odd.empty()) {
    return fail(std::move(attempt), Verdict::unusable, std::move(odd));
  }
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(uri.empty() ? path.c_str() : uri.c_str(), &raw, flags, nullptr);
  attempt.db.reset(raw);
  if (rc != SQLITE_OK) return sqlite_fail(std::move(attempt), rc, "opening");
  // Closing must not checkpoint a log into a file we may still move aside.
  sqlite3_db_config(attempt.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(attempt.db.get(), kOpenBusyTimeoutMs);
  attempt.verdict = Verdict::ok;
  return attempt;
}

struct Header {
  int64_t application_id = 0;
  int64_t version = 0;
  int64_t objects = 0;
};

int read_header(sqlite3* db, Header& header) {
  int rc = query_int(db, "PRAGMA application_id", header.application_id);
  if (rc == SQLITE_OK) rc = query_int(db, "PRAGMA user_version", header.version);
  if (rc == SQLITE_OK) rc = query_int(db, "SELECT count(*) FROM sqlite_schema", header.objects);
  return rc;
}

// Judges an open connection by the file's header, then reads it.
Attempt examine(Attempt attempt, bool writable) {
  Header header;
  const int rc = read_header(attempt.db.get(), header);
  if (rc != SQLITE_OK) return sqlite_fail(std::move(attempt), rc, "reading the header");

  if (header.application_id == 0 && header.version == 0 && header.objects == 0) {
    if (!writable) return fail(std::move(attempt), Verdict::unusable, "the file is empty");
    return create_fresh(std::move(attempt));
  }
  if (header.application_id != kApplicationId) {
    return fail(std::move(attempt), Verdict::not_a_store,
                header.application_id == 0
                    ? std::string("it is some other SQLite database")
                    : cat("it belongs to another application (application_id ",
                          header.application_id, ")"));
  }
  if (header.version > kSchemaVersion) {
    // Read what this version understands; a layout it does not know reads
    // as nothing. Nothing is written either way.
    Attempt read = read_rows(std::move(attempt));
    if (read.verdict != Verdict::ok) read.rows.clear();
    read.dropped.clear();
    return fail(std::move(read), Verdict::newer, cat("store version ", header.version));
  }
  if (header.version != kSchemaVersion) {
    return fail(std::move(attempt), Verdict::not_a_store,
                cat("unknown store version ", header.version));
  }
  return check_existing(std::move(attempt), writable);
}

Attempt try_open(const std::string& path) {
  Attempt attempt = open_connection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (attempt.verdict != Verdict::ok) return attempt;
  const bool writable = sqlite3_db_readonly(attempt.db.get(), "main") == 0;
  return examine(std::move(attempt), writable);
}

// "file:" URI of a path, for opening flags that only a URI can give.
std::string file_uri(const std::string& path, std::string_view query) {
  std::string uri = "file:";
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  const std::string absolute = ec ? path : full.string();
  for (const char c : absolute) {
    if (c == '%' || c == '?' || c == '#') {
      static const char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
      uri += kHex[static_cast<unsigned char>(c) & 0xf];
    } else {
      uri += c;
    }
  }
  return cat(uri, "?", query);
}

// Reads a store that cannot be opened for writing: a read-only folder cannot
// hold the log's index, a full disk cannot grow it. Tries a plain read-only
// connection, then the main file alone.
Attempt try_read_only(const std::string& path, bool& log_missed) {
  log_missed = false;
  std::error_code ec;
  const auto log_size = std::filesystem::file_size(path + "-wal", ec);
  if (ec || log_size == 0) {
    // The file alone is whole. A plain connection would leave a log and
    // index behind, made read-only like the file, that would stop saving
    // once the file can be written again.
    Attempt alone = open_connection(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                    file_uri(path, "immutable=1"));
    if (alone.verdict == Verdict::ok) alone = examine(std::move(alone), false);
    return alone;
  }
  Attempt attempt = open_connection(path, SQLITE_OPEN_READONLY);
  if (attempt.verdict == Verdict::ok) attempt = examine(std::move(attempt), false);
  if (attempt.verdict != Verdict::unusable) return attempt;
  log_missed = true;
  Attempt alone =
      open_connection(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, file_uri(path, "immutable=1"));
  if (alone.verdict == Verdict::ok) alone = examine(std::move(alone), false);
  if (alone.verdict == Verdict::unusable) return attempt;
  return alone;
}

struct Lineage {
  int64_t id = 0;  // 0: the view has no mark
  int64_t prev = 0;
  int64_t commits = 0;
};

// The lineage mark of a connection's view of the file. Fails when that view
// cannot be read.
int read_lineage(sqlite3* db, Lineage& out) {
  out = {};
  int64_t tables = 0;
  int rc = query_int(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'lineage'", tables);
  if (rc != SQLITE_OK || tables == 0) return rc;
  Statement select = prepare(db, "SELECT id, prev, commits FROM lineage", rc);
  if (!select) return rc;
  rc = sqlite3_step(select.get());
  if (rc == SQLITE_DONE) return SQLITE_OK;  // no row yet
  if (rc != SQLITE_ROW) return rc;
  out.id = sqlite3_column_int64(select.get(), 0);
  out.prev = sqlite3_column_int64(select.get(), 1);
  out.commits = sqlite3_column_int64(select.get(), 2);
  return SQLITE_OK;
}

// A log left beside the file must have been written on top of it. One that
// came with another copy of the file (the file restored from a backup, say)
// would mix that copy's pages into this one: it is set aside, the file kept.
void check_log_lineage(const std::string& path) {
  std::error_code ec;
  const auto log_size = std::filesystem::file_size(path + "-wal", ec);
  if (ec || log_size == 0 || !not_a_plain_file(path).empty()) return;

  Lineage file;
  {
    Attempt alone = open_connection(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                    file_uri(path, "immutable=1"));
    if (alone.verdict != Verdict::ok || read_lineage(alone.db.get(), file) != SQLITE_OK ||
        file.id == 0) {
      return;  // nothing to compare with; the usual checks judge the file
    }
  }
  Lineage log;
  int rc = SQLITE_OK;
  {
    Attempt both = open_connection(path, SQLITE_OPEN_READONLY);
    if (both.verdict != Verdict::ok) return;
    rc = read_lineage(both.db.get(), log);
    if (rc != SQLITE_OK && primary(rc) != SQLITE_CORRUPT && primary(rc) != SQLITE_NOTADB) return;
  }
  if (rc == SQLITE_OK && log.id == file.id) return;
  // A run stopped while it marked this very file, before it saved anything:
  // the log holds the new mark only.
  if (rc == SQLITE_OK && log.prev == file.id && log.commits == 0) return;

  const MovedAside moved = move_log_aside(path, std::time(nullptr));
  if (moved.path.empty()) {
    log_error("settings store: the log beside '", path,
              "' belongs to another copy of the file and could not be set aside (", moved.error,
              ")");
    return;
  }
  log_warn("settings store: the log beside '", path,
           "' belongs to another copy of the file; moved it to '", moved.path,
           "' and kept the file as it is", moved.error.empty() ? "" : cat(" (", moved.error, ")"));
}

// Gives the file a new lineage mark, folded into the file itself, so a log
// written from now on can be told from one written on another copy.
void start_lineage(sqlite3* db, const std::string& path) {
  std::random_device device;
  int64_t id = 0;
  while (id == 0) {
    id = static_cast<int64_t>((uint64_t{device()} << 31) ^ uint64_t{device()}) &
         std::numeric_limits<int64_t>::max();
  }
  // Whatever an earlier run left in the log goes into the file first.
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  Lineage before;
  if (run_sql(db, kCreateLineage) != SQLITE_OK || read_lineage(db, before) != SQLITE_OK) {
    log_debug("settings store: no lineage mark for '", path, "': ", sqlite3_errmsg(db));
    return;
  }
  const std::string sql = cat("BEGIN IMMEDIATE;DELETE FROM lineage;INSERT INTO lineage VALUES(", id,
                              ", ", before.id, ", 0);COMMIT");
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if (sqlite3_get_autocommit(db) == 0) run_sql(db, "ROLLBACK");
    log_debug("settings store: no new lineage mark for '", path, "': ", sqlite3_errmsg(db));
    return;
  }
  rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    log_debug("settings store: lineage mark of '", path, "' not folded: ", sqlite3_errmsg(db));
  }
}

// Copies the file aside and drops the rows it could not hold, keeping the
// rest in place.
void drop_bad_rows(sqlite3* db, const std::string& path, const Attempt& attempt) {
  const MovedAside copied = copy_aside(path, std::time(nullptr));
  if (copied.path.empty()) {
    log_warn("settings store: '", path, "' holds values this game cannot use under ",
             quoted_list(attempt.dropped),
             "; ignoring them (could not copy the file aside: ", copied.error, ")");
    return;
  }
  const int rc = run_sql(db, kDeleteBadRows);
  log_warn(
      "settings store: '", path, "' held values this game cannot use under ",
      quoted_list(attempt.dropped), "; copied the file to '", copied.path, "'",
      rc == SQLITE_OK ? " and dropped them" : cat(", could not drop them: ", sqlite3_errmsg(db)),
      ", kept the other ", attempt.rows.size());
}

void load_rows(Attempt& attempt, ValueTable& into) {
  for (auto& [key, value] : attempt.rows) into.load(std::move(key), std::move(value));
  attempt.rows.clear();
}

Db take(Attempt& attempt, const std::string& path, ValueTable& into) {
  if (!attempt.dropped.empty()) drop_bad_rows(attempt.db.get(), path, attempt);
  load_rows(attempt, into);
  start_lineage(attempt.db.get(), path);
  sqlite3_db_config(attempt.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return std::move(attempt.db);
}

bool make_folder(const std::string& path, std::string& why) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!ec) return true;
  why = cat("cannot create folder '", folder.string(), "': ", ec.message());
  return false;
}

// Loads a store that can be read but not written now.
Db read_only(Attempt& attempt, const std::string& path, ValueTable& into, Opened* opened) {
  if (!attempt.dropped.empty()) {
    log_warn("settings store: '", path, "' holds values this game cannot use under ",
             quoted_list(attempt.dropped), "; ignoring them");
  }
  load_rows(attempt, into);
  if (opened) *opened = Opened::read_only;
  return nullptr;
}

}  // namespace

Db open_store_file(const std::string& path, ValueTable& into, Opened* opened) {
  if (opened) *opened = Opened::memory_only;
  std::string why;
  if (!make_folder(path, why)) {
    log_error("settings store: ", why, " for '", path,
              "'; progress is not being saved, retrying later");
    return nullptr;
  }

  check_log_lineage(path);
  Attempt first;
  if (std::string locked = cannot_write(path); !locked.empty())
    first = fail(std::move(first), Verdict::unusable, std::move(locked));
  else
    first = try_open(path);
  if (first.verdict == Verdict::ok) {
    if (sqlite3_db_readonly(first.db.get(), "main") == 0) {
      if (opened) *opened = Opened::writable;
      return take(first, path, into);
    }
    log_warn("settings store: '", path,
             "' is read-only; progress is not being saved, retrying later");
    return read_only(first, path, into, opened);
  }
  if (first.verdict == Verdict::newer) {
    load_rows(first, into);
    if (opened) *opened = Opened::newer;
    log_warn("settings store: '", path, "' was written by a newer version of the game (", first.why,
             "); loaded what this version understands and not saving anything");
    return nullptr;
  }
  if (first.verdict == Verdict::unusable) {
    first.db.reset();
    bool log_missed = false;
    Attempt reading = try_read_only(path, log_missed);
    if (reading.verdict == Verdict::ok || reading.verdict == Verdict::newer) {
      log_warn("settings store: cannot write '", path, "' (", first.why, "); loaded it",
               log_missed ? " without its unreadable log" : "",
               reading.verdict == Verdict::newer
                   ? "; it was written by a newer version, not saving anything"
                   : "; progress is not being saved, retrying later");
      if (reading.verdict == Verdict::newer) {
        load_rows(reading, into);
        if (opened) *opened = Opened::newer;
        return nullptr;
      }
      return read_only(reading, path, into, opened);
    }
    log_error("settings store: cannot use '", path, "' (", first.why,
              "); settings are kept in memory only, retrying later");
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
  if (fresh.verdict != Verdict::ok || sqlite3_db_readonly(fresh.db.get(), "main") == 1) {
    log_error("settings store: cannot create a fresh store at '", path, "' (",
              fresh.why.empty() ? std::string("it is read-only") : fresh.why,
              "); settings are kept in memory only");
    return nullptr;
  }
  if (opened) *opened = Opened::writable;
  return take(fresh, path, into);
}

Db reopen_for_writing(const std::string& path, std::string& why) {
  if (!make_folder(path, why)) return nullptr;
  why = cannot_write(path);
  if (!why.empty()) return nullptr;
  Attempt attempt = open_connection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (attempt.verdict != Verdict::ok) {
    why = attempt.why;
    return nullptr;
  }
  if (sqlite3_db_readonly(attempt.db.get(), "main") == 1) {
    why = "the file is read-only";
    return nullptr;
  }
  Header header;
  int rc = read_header(attempt.db.get(), header);
  if (rc != SQLITE_OK) {
    why = cat("reading the header: ", sqlite3_errmsg(attempt.db.get()));
    return nullptr;
  }
  if (header.application_id == 0 && header.version == 0 && header.objects == 0) {
    attempt = create_fresh(std::move(attempt));
  } else if (header.application_id != kApplicationId || header.version != kSchemaVersion) {
    why = "the file is no longer a store of this version";
    return nullptr;
  } else {
    std::string mode;
    rc = run_sql(attempt.db.get(), "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) attempt = sqlite_fail(std::move(attempt), rc, "switching to WAL");
  }
  if (attempt.verdict != Verdict::ok) {
    why = attempt.why;
    return nullptr;
  }
  start_lineage(attempt.db.get(), path);
  sqlite3_db_config(attempt.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return std::move(attempt.db);
}

}  // namespace ph::store

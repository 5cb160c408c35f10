#pragma once
// Opening the store file: checks that it is ours and intact, reads its values,
// and moves a bad file aside so the game can start fresh without losing it.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "engine/store/sqlite_handle.hpp"
#include "engine/store/value_table.hpp"

namespace ph::store {

// Marks the file as ours ("PHST") and says which layout it has.
inline constexpr int32_t kApplicationId = 0x50485354;
inline constexpr int32_t kSchemaVersion = 1;
// The type of `value` tells an int (INTEGER) from a string (TEXT).
inline constexpr std::string_view kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
// One row: a random id given to the file each time a run starts saving, the
// id before it, and a count every commit raises, so the log always holds this
// row's page. A log whose view of the id differs from the file's own was
// written on another copy of the file.
inline constexpr std::string_view kCreateLineage =
    "CREATE TABLE IF NOT EXISTS lineage(id INTEGER NOT NULL, prev INTEGER NOT NULL, "
    "commits INTEGER NOT NULL)";

// How the file could be used.
enum class Opened {
  writable,     // the returned connection saves
  read_only,    // values loaded, but the file cannot be written now
  newer,        // a newer version's store: values loaded as far as understood
  memory_only,  // nothing could be read; the store starts empty
};

// Opens the store at `path`, creating it and its folder if missing, and loads
// its values into `into`. A file that is not a valid store is moved aside and
// replaced by a fresh one; rows that hold no int32 or text are dropped after
// the file is copied aside. A log left by another file is set aside. Returns a
// connection only when the file can be written (`opened` says why not
// otherwise, and the reason is logged).
Db open_store_file(const std::string& path, ValueTable& into, Opened* opened = nullptr);

// A writable connection to the store at `path`, for a store that could not be
// written when it opened: creates a fresh store where there is none, reads no
// values and moves nothing. Null, with `why` set, if the file still cannot be
// written or is not a store of this version.
Db reopen_for_writing(const std::string& path, std::string& why);

struct MovedAside {
  std::string path;   // where the file went; empty if it could not be moved
  std::string error;  // why not, or trouble with a companion file
};
// Renames `path` and its -wal/-shm/-journal companions to
// "<path>.corrupt-<UTC stamp>", adding "-N" when that name is taken.
MovedAside move_aside(const std::string& path, std::time_t now);
// Copies `path` and its -wal/-journal companions, byte for byte, to a free
// name of the same form; the original stays in use.
MovedAside copy_aside(const std::string& path, std::time_t now);
// Renames `path`'s -wal (and -shm) alone to "<path>-wal.foreign-<UTC stamp>".
MovedAside move_log_aside(const std::string& path, std::time_t now);

// "20261223T003323Z"
std::string utc_stamp(std::time_t now);

}  // namespace ph::store

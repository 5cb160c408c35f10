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

// Opens the store at `path`, creating it and its folder if missing, and loads
// its values into `into`. A file that is not a valid store is moved aside and
// replaced by a fresh one. Null, with the reason logged, when no file can be
// used at all.
Db open_store_file(const std::string& path, ValueTable& into);

struct MovedAside {
  std::string path;   // where the file went; empty if it could not be moved
  std::string error;  // why not, or trouble with a companion file
};
// Renames `path` and its -wal/-shm/-journal companions to
// "<path>.corrupt-<UTC stamp>", adding "-N" when that name is taken.
MovedAside move_aside(const std::string& path, std::time_t now);

// "20261223T003323Z"
std::string utc_stamp(std::time_t now);

}  // namespace ph::store

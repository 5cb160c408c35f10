#pragma once
// Persistent 32-bit ints and strings by key, also used as the scripts'
// message board. Reads come from memory; the keys changed during a frame are
// committed to SQLite in one transaction when commit() runs at the end of the
// frame. A missing key reads 0 or ""; a key holds one type at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/key_value_store.hpp"

namespace ph {

// Says which keys are lasting: a frame that changed one is committed with a
// full sync, since losing it on a power cut would take back progress or money.
using LastingKeys = std::function<bool(std::string_view key)>;

struct StoreSettings {
  LastingKeys lasting;  // empty: no key is lasting
  // A file that could not be written when the store opened is tried again
  // every this many commits that had something to save (about 2 s of frames).
  unsigned retry_every = 120;
};

class SettingsStore : public KeyValueStore {
 public:
  // A store that lives in memory only (tests, --store :memory:).
  static std::unique_ptr<SettingsStore> in_memory();
  // A store backed by the SQLite file at `path` (created with its folder if
  // missing). A file that is not a valid store is renamed aside to
  // "<path>.corrupt-<UTC timestamp>" and a fresh store is started; a valid one
  // with rows it cannot hold is copied there and keeps its other rows. A file
  // that can be read but not written is loaded and written once it can be; a
  // newer version's file is loaded and never written. Never fails: if the file
  // cannot be used at all, the store keeps working in memory and logs why.
  static std::unique_ptr<SettingsStore> open_file(const std::string& path,
                                                  StoreSettings settings = {});

  // commit() writes what changed since the last successful commit in one
  // transaction. A frame that touched a lasting key (see StoreSettings) is
  // committed with a full sync. A failed commit is logged once, the values stay
  // in memory and are retried on the next call; when the whole frame does not
  // fit, its lasting keys are tried on their own. checkpoint() folds the
  // write-ahead log into the database file. Destroying the store saves what it
  // can, logs what it could not, and folds and removes the log.

  // The file the store saves to; empty when it lives in memory (by choice or
  // because the file could not be used).
  virtual std::string file_path() const { return {}; }
};

// Whose store it is: the environment variable that may name the file, and
// the program's folder under the per-user data folder.
struct StorePlace {
  std::string env_var;
  std::string folder;
};

// Where the store file lives: --store value, else $<env_var>, else the
// per-user data folder ($XDG_DATA_HOME or ~/.local/share)/<folder>/settings.db.
std::string default_store_path(std::string_view from_command_line, const StorePlace& place);

}  // namespace ph

#pragma once
// Persistent 32-bit ints and strings by key, also used as the scripts'
// message board. Reads come from memory; the keys changed during a frame are
// committed to SQLite in one transaction when commit() runs at the end of the
// frame. A missing key reads 0 or ""; a key holds one type at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ph {

class SettingsStore {
 public:
  // A store that lives in memory only (tests, --store :memory:).
  static std::unique_ptr<SettingsStore> in_memory();
  // A store backed by the SQLite file at `path` (created with its folder if
  // missing). A file that is not a valid store is renamed aside to
  // "<path>.corrupt-<UTC timestamp>" and a fresh store is started. Never fails:
  // if the file cannot be used at all, the store keeps working in memory and
  // logs why.
  static std::unique_ptr<SettingsStore> open_file(const std::string& path);

  virtual ~SettingsStore() = default;

  virtual int32_t get_int(std::string_view key) const = 0;
  virtual const std::string& get_string(std::string_view key) const = 0;
  virtual void set_int(std::string_view key, int32_t value) = 0;
  virtual void set_string(std::string_view key, std::string_view value) = 0;
  // Read-modify-write that saturates at the int32 limits instead of
  // overflowing. Returns the new value.
  virtual int32_t add_int(std::string_view key, int32_t delta) = 0;

  // End of frame: writes what changed since the last successful commit in one
  // transaction. A frame that touched a lasting key (coins, unlocks, ...) is
  // committed with a full sync. A failed commit is logged once, the values stay
  // in memory and are retried on the next call.
  virtual void commit() = 0;
  // Folds the write-ahead log into the database file (scene load, quit).
  virtual void checkpoint() = 0;
  // Whether values are waiting to be committed.
  virtual bool has_pending() const = 0;
  // The file the store saves to; empty when it lives in memory (by choice or
  // because the file could not be used).
  virtual std::string file_path() const { return {}; }
};

// Keys whose loss on a power cut would take back progress or money.
bool is_lasting_key(std::string_view key);

// Where the store file lives: --store value, else $PRANKHOUSE_STORE, else the
// per-user data folder ($XDG_DATA_HOME or ~/.local/share)/prankhouse/settings.db.
std::string default_store_path(std::string_view from_command_line);

}  // namespace ph

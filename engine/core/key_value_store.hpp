#pragma once
// What the engine and the scripts need of a settings store: 32-bit ints and
// strings by key, with a commit at the end of each frame. A missing key reads
// 0 or ""; a write is visible at once. The store module implements it.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace ph {

// Whether what the game writes reaches lasting storage.
enum class SavingState {
  saving,       // saved (or kept in memory by choice, as tests do)
  not_saving,   // the file can be read but not written now: changes wait in memory, retried
  newer_store,  // the file is a newer version's: loaded as far as understood, never written
};

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  virtual int32_t get_int(std::string_view key) const = 0;
  virtual const std::string& get_string(std::string_view key) const = 0;
  virtual void set_int(std::string_view key, int32_t value) = 0;
  virtual void set_string(std::string_view key, std::string_view value) = 0;
  // Read-modify-write that saturates at the int32 limits instead of
  // overflowing. Returns the new value.
  virtual int32_t add_int(std::string_view key, int32_t delta) = 0;

  // End of frame: makes what changed since the last commit last.
  virtual void commit() = 0;
  // Tidies the backing file (scene load, quit).
  virtual void checkpoint() = 0;
  // Whether values are waiting to be committed.
  virtual bool has_pending() const = 0;

  // Every key and its value, in key order (a recording's start, tests).
  using Snapshot = std::map<std::string, std::variant<int32_t, std::string>>;
  virtual Snapshot snapshot() const { return {}; }

  virtual SavingState saving_state() const { return SavingState::saving; }
  // After a commit: what is still waiting and why, in one line for the
  // player and the log; empty when nothing is.
  virtual std::string unsaved_summary() const { return {}; }
};

}  // namespace ph

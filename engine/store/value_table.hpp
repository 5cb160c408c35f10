#pragma once
// The store's values in memory, plus the list of keys changed since the last
// successful save. Reads never touch the disk.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ph::store {

// A key holds an int or a string, never both.
struct Value {
  bool is_text = false;
  int32_t number = 0;
  std::string text;

  bool operator==(const Value&) const = default;
};

// Lets the map be searched with a string_view without building a string.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const noexcept {
    return std::hash<std::string_view>{}(key);
  }
};

class ValueTable {
 public:
  struct Slot {
    Value value;
    bool pending = false;
  };
  using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;
  using Entry = Map::value_type;

  ValueTable() = default;
  // Moving keeps the map's nodes where they are, so pending_ stays valid; a
  // copy would point into the original.
  ValueTable(ValueTable&&) = default;
  ValueTable& operator=(ValueTable&&) = default;
  ValueTable(const ValueTable&) = delete;
  ValueTable& operator=(const ValueTable&) = delete;

  int32_t get_int(std::string_view key) const;
  const std::string& get_string(std::string_view key) const;
  void set_int(std::string_view key, int32_t value);
  void set_string(std::string_view key, std::string_view value);
  int32_t add_int(std::string_view key, int32_t delta);

  // Puts in a value read back from the file; not a change.
  void load(std::string key, Value value);

  bool has_pending() const { return !pending_.empty(); }
  // Entries changed since clear_pending(), each once, in the order first
  // changed. The pointers stay valid: entries are never erased.
  std::span<const Entry* const> pending() const { return pending_; }
  void clear_pending();
  // Only `saved` (a subset of pending()) is no longer pending; the rest keep
  // their order.
  void clear_pending_of(std::span<const Entry* const> saved);

  size_t size() const { return values_.size(); }
  // Every entry, in no particular order.
  template <class F>
  void for_each(F&& f) const {
    for (const auto& [key, slot] : values_) f(key, slot.value);
  }

 private:
  // Writes `value` under `key` and marks it pending, unless the key already
  // holds exactly that (same type and value).
  void store(std::string_view key, Value&& value);

  Map values_;
  std::vector<Entry*> pending_;
};

// a + b clamped to the int32 range.
int32_t saturating_add(int32_t a, int32_t b);

}  // namespace ph::store

/*
 * Changes go through store(), which keeps two records in step: a flag in the key's slot and a
 * pointer in the pending list. The flag keeps a key changed twice from being listed twice. Values
 * read from the file enter through load(), which lists nothing, and the clearing methods undo both
 * records.
 */
#include "engine/store/value_table.hpp"

#include <limits>

namespace ph::store {

// The sum needs 64 bits because int32 overflow is undefined: 2147483647 + 1 is 2147483648 there,
// then clamped to 2147483647.
int32_t saturating_add(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + int64_t{b};
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

int32_t ValueTable::get_int(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end() || it->second.value.is_text) return 0;
  return it->second.value.number;
}

const std::string& ValueTable::get_string(std::string_view key) const {
  static const std::string kEmpty;
  const auto it = values_.find(key);
  if (it == values_.end() || !it->second.value.is_text) return kEmpty;
  return it->second.value.text;
}

void ValueTable::set_int(std::string_view key, int32_t value) {
  store(key, Value{.is_text = false, .number = value, .text = {}});
}

void ValueTable::set_string(std::string_view key, std::string_view value) {
  store(key, Value{.is_text = true, .number = 0, .text = std::string(value)});
}

// A missing or text key counts as 0, so adding 5 to a text key replaces the text with the int 5.
int32_t ValueTable::add_int(std::string_view key, int32_t delta) {
  const int32_t result = saturating_add(get_int(key), delta);
  set_int(key, result);
  return result;
}

void ValueTable::load(std::string key, Value value) {
  values_.insert_or_assign(std::move(key), Slot{.value = std::move(value), .pending = false});
}

void ValueTable::clear_pending() {
  for (Entry* entry : pending_) entry->second.pending = false;
  pending_.clear();
}

void ValueTable::clear_pending_of(std::span<const Entry* const> saved) {
  for (const Entry* entry : saved) {
    auto it = values_.find(entry->first);
    if (it != values_.end()) it->second.pending = false;
  }
  // The flags cleared above decide what leaves the list, so they must be reset first.
  std::erase_if(pending_, [](const Entry* entry) { return !entry->second.pending; });
}

void ValueTable::store(std::string_view key, Value&& value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    // A new key skips the comparison, so setting an absent key to 0 still marks it pending.
    it = values_.emplace(std::string(key), Slot{}).first;
  } else if (it->second.value == value) {
    return;  // already held: not a change, nothing to save
  }
  it->second.value = std::move(value);
  if (!it->second.pending) {
    it->second.pending = true;
    pending_.push_back(&*it);
  }
}

}  // namespace ph::store

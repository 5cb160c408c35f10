/*
 * Looks scenes up by name or index by treating a slot's position as its build index, so reserved
 * slots are passed over but still count.
 */
#include "engine/core/build_list.hpp"

namespace ph {

int BuildList::index_of(std::string_view name) const {
  // If a name is listed twice, the lowest index wins.
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i] && *slots_[i] == name) return static_cast<int>(i);
  return -1;
}

std::optional<std::string> BuildList::name_at(int index) const {
  if (index < 0 || index >= size()) return std::nullopt;
  return slots_[static_cast<std::size_t>(index)];
}

std::vector<std::pair<int, std::string>> BuildList::scenes() const {
  std::vector<std::pair<int, std::string>> out;
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i]) out.emplace_back(static_cast<int>(i), *slots_[i]);
  return out;
}

std::optional<std::string> BuildList::first() const {
  for (const auto& s : slots_)
    if (s) return s;
  return std::nullopt;
}

}  // namespace ph

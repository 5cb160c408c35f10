#pragma once
// The build's scene list: scene name to build index. Slots may be reserved
// (empty) for scenes that do not exist yet, so that indices stay fixed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ph {

class BuildList {
 public:
  BuildList() = default;
  explicit BuildList(std::vector<std::optional<std::string>> slots) : slots_(std::move(slots)) {}

  int size() const { return static_cast<int>(slots_.size()); }
  // -1 when the name is not in the list.
  int index_of(std::string_view name) const;
  // Empty for a reserved slot or an index out of range.
  std::optional<std::string> name_at(int index) const;
  // The scenes that exist, in index order.
  std::vector<std::pair<int, std::string>> scenes() const;
  // The first scene the game starts from.
  std::optional<std::string> first() const;

 private:
  std::vector<std::optional<std::string>> slots_;
};

}  // namespace ph

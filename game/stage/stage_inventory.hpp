#pragma once
// The four inventory slots of a stage: the probe applies, each frame, the
// insertions and removals that producers (the steps, the store, the slot
// icons) post on the message board.
#include <string_view>

namespace game {

class raycastescript;

class StageInventory {
 public:
  explicit StageInventory(raycastescript& probe) : r_(probe) {}
  // Applies a pending insertion, then a pending removal.
  void apply();
  // Posts an insertion or a removal of the item with that code.
  void put(std::string_view code);
  void take(std::string_view code);

 private:
  raycastescript& r_;
};

}  // namespace game

#pragma once
// The four inventory slots of a stage: the probe applies, each frame, the
// insertions and removals that producers (the steps, the store, the slot
// icons) post on the message board.
#include <string_view>

namespace game {

class raycastescript;

// Whether an insertion posted now would show in a slot: with "counter" from
// -1 to 2 the raised counter picks slot 1 to 4. A purchase that would not
// show is refused rather than paid for and left pending.
constexpr bool insertion_fits(int counter) {
  return counter >= -1 && counter <= 2;
}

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

#pragma once
// The in-stage store: its panel pauses play; a purchase takes the coins,
// greys its button and posts the tool as an insertion.

namespace game {

class raycastescript;

class StageStore {
 public:
  explicit StageStore(raycastescript& probe) : r_(probe) {}
  void open();
  void close();
  // One of the Purchase rows.
  void buy(int purchase);

 private:
  raycastescript& r_;
};

}  // namespace game

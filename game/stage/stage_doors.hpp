#pragma once
// The open button in a stage: the front door and the main gate as in every
// play mode, and the windows the aim last offered.

namespace game {

class raycastescript;

class StageDoors {
 public:
  explicit StageDoors(raycastescript& probe) : r_(probe) {}
  void open();

 private:
  raycastescript& r_;
};

}  // namespace game

#pragma once
// The energy meter of a stage: eight segments that empty one a minute of
// play. When the last goes, a stored bottle refills the meter; with none,
// the player is stopped and a popup offers refills.
#include <cstdint>
#include <vector>

#include "engine/core/script.hpp"

namespace ph {
class TextLabel;
}

namespace game {

class energyscript : public ph::Script {
  PH_COMPONENT(energyscript)
 public:
  ph::SceneObject* player = nullptr;
  ph::SceneObject* popup = nullptr;
  std::vector<ph::SceneObject*> energybar;  // segment 0 is spent first
  std::int32_t bar = 0;                     // a copy of "bar" at each step
  ph::TextLabel* timerText = nullptr;
  float time = 60;                // seconds left in the running step
  std::int32_t energybottle = 0;  // a copy of "ebottle" at start
  ph::TextLabel* bottlecount = nullptr;
  ph::SceneObject* msg = nullptr;

  void start() override;
  void tick() override;

  // Buttons.
  void usecoins();
  void energy1();
  void energy2();
  void energy3();
  void energy4();
  void watchadvideo();
  void RewardedvideoforStars();

 private:
  void check();
  void uncheck();
  void segment(int index, bool shown);
  void pack(int price, int bottles);
  void show_bottles();
  void refilled();
};

// At stage start: an empty meter with no bottles stops the player at once.
class checkenergy : public ph::Script {
  PH_COMPONENT(checkenergy)
 public:
  ph::SceneObject* player = nullptr;
  ph::SceneObject* popup = nullptr;
  void start() override;
};

}  // namespace game

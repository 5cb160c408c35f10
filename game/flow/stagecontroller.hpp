#pragma once
// The stage-selection screen: fifteen stage cards, three to a page over five
// pages, locked until the stage before them was finished; the select button
// starts the chosen stage, after an 8-second tutorial the very first time.
#include <cstdint>
#include <vector>

#include "engine/core/script.hpp"

namespace ph {
class Button;
class TextLabel;
}  // namespace ph

namespace game {

class stagecontroller : public ph::Script {
  PH_COMPONENT(stagecontroller)
 public:
  ph::Button* next = nullptr;
  ph::Button* rev = nullptr;
  ph::TextLabel* totalcoins = nullptr;
  ph::SceneObject* loading = nullptr;
  ph::SceneObject* tutorial = nullptr;
  std::vector<ph::SceneObject*> images;
  std::vector<ph::SceneObject*> btns;
  std::vector<ph::SceneObject*> LOCKS;

  void start() override;
  void tick() override;

  void nextfun();
  void revfun();
  void stagebtn(int i);
  void selectbtn();
  void homebtn();

  int page() const { return count; }
  int chosen() const { return level; }

 private:
  void open_stages(int up_to);
  void send_card(int card, float height, float seconds);
  void load_chosen();
  ph::Routine delay();
  void click();

  std::int32_t count = 0;
  std::int32_t level = 0;
};

}  // namespace game

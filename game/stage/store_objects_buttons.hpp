#pragma once
// The inventory slot icons and the drop button. Pressing an icon remembers
// which slot and item it was; the drop button then empties that slot.
#include <vector>

#include "engine/core/script.hpp"

namespace game {

class StoreObjectsButtons : public ph::Script {
  PH_COMPONENT(StoreObjectsButtons)
 public:
  // The four slot holders, slot 1 first.
  std::vector<ph::SceneObject*> buttonsParent;

  void Scissor(int a);
  void hammer(int a);
  void pin(int a);
  void shampoo(int a);
  void trap(int a);
  void glove(int a);
  void opener(int a);
  void palas(int a);
  void DropButton();

 private:
  void pressed(int slot, const char* item);
};

}  // namespace game

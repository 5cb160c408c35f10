#pragma once
// The probe's tables: the inventory items and the in-stage purchases; the
// aim targets come from the stories.
#include <span>
#include <string_view>

#include "game/stage/mission_book.hpp"

namespace game {

struct ItemRow {
  std::string_view code;
  std::string_view prefix;  // slot icons are tagged prefix + slot number
  Flag flag = nullptr;      // set when the item enters the inventory
  bool removable = true;    // its removal is applied
  bool removal_clears_flag = false;
  std::string_view icon;       // icon name within a slot holder (store items)
  std::string_view item_name;  // what the slot icons write to "DropInventory"
};

struct PurchaseRow {
  std::string_view code;  // posted as an insertion
  int price;
  Flag flag;                      // set by the purchase itself
  std::string_view button;        // the buy button object, greyed out once bought
  bool notice_when_short = true;  // shows "insuficent" when the coins fall short
  bool counts = true;             // raises "counter" (not for energy)
};

std::span<const ItemRow> item_rows();
// The item row of that code; null for anything else ("default" included).
const ItemRow* item_row_coded(std::string_view code);
const PurchaseRow& purchase_row(int index);
enum Purchase { kTrap, kScissor, kHammer, kEnergy, kShampoo, kPin, kPalas, kOpener };

}  // namespace game

#include "game/stage/stage_inventory.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/scene.hpp"
#include "game/common/object_ops.hpp"
#include "game/stage/probe_tables.hpp"
#include "game/stage/raycastescript.hpp"
#include "game/state/keys.hpp"

namespace game {
namespace {

// Slot 1 to 4 for "counter" 0 to 3; 0 for anything else.
int slot_for(int counter) {
  return counter >= 0 && counter <= 3 ? counter + 1 : 0;
}

void show_icon(ph::Scene& scene, std::string_view prefix, int slot, bool on) {
  ph::SceneObject* icon = scene.find_with_tag(std::string(prefix) + std::to_string(slot));
  set_image_enabled(icon, on);
  set_button_enabled(icon, on);
}

}  // namespace

void StageInventory::apply() {
  ph::KeyValueStore& s = r_.engine().store();
  // A pending insertion; it stays pending while the slots are out of range.
  if (const ItemRow* item = item_row_coded(s.get_string(keys::storeitem))) {
    if (item->flag) r_.*item->flag = true;
    if (int slot = slot_for(s.get_int(keys::counter))) {
      show_icon(r_.scene(), item->prefix, slot, true);
      s.set_string(keys::storeitem, "default");
    }
  }
  // A pending removal.
  const ItemRow* item = item_row_coded(s.get_string(keys::dropitem));
  if (!item || !item->removable) return;
  if (item->removal_clears_flag) r_.*item->flag = false;
  if (int slot = slot_for(s.get_int(keys::counter))) {
    show_icon(r_.scene(), item->prefix, slot, false);
    s.set_string(keys::dropitem, "default");
    s.add_int(keys::counter, -1);
  }
}

void StageInventory::put(std::string_view code) {
  ph::KeyValueStore& s = r_.engine().store();
  s.set_string(keys::storeitem, code);
  s.add_int(keys::counter, 1);
}

void StageInventory::take(std::string_view code) {
  ph::KeyValueStore& s = r_.engine().store();
  // A step may take two tools at once: the first one leaves the inventory
  // now, so that the second does not overwrite it before the next tick.
  const std::string& pending = s.get_string(keys::dropitem);
  if (pending != "default" && !pending.empty() && pending != code) apply();
  s.set_string(keys::dropitem, code);
}

}  // namespace game

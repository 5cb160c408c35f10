// The four inventory slots: the probe applies the insertions and removals
// that producers post on the message board, and the in-stage store sells
// tools into them.
#include <string>

#include "engine/core/scene.hpp"
#include "engine/store/settings_store.hpp"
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

void raycastescript::apply_inventory() {
  ph::SettingsStore& s = ph::Script::store();
  // A pending insertion; it stays pending while the slots are out of range.
  if (const ItemRow* item = item_row_coded(s.get_string(keys::storeitem))) {
    if (item->flag) this->*item->flag = true;
    if (int slot = slot_for(s.get_int(keys::counter))) {
      show_icon(scene(), item->prefix, slot, true);
      s.set_string(keys::storeitem, "default");
    }
  }
  // A pending removal.
  const ItemRow* item = item_row_coded(s.get_string(keys::dropitem));
  if (!item || !item->removable) return;
  if (item->removal_clears_flag) this->*item->flag = false;
  if (int slot = slot_for(s.get_int(keys::counter))) {
    show_icon(scene(), item->prefix, slot, false);
    s.set_string(keys::dropitem, "default");
    s.add_int(keys::counter, -1);
  }
}

void raycastescript::put(std::string_view code) {
  ph::SettingsStore& s = ph::Script::store();
  s.set_string(keys::storeitem, code);
  s.add_int(keys::counter, 1);
}

void raycastescript::take(std::string_view code) {
  ph::SettingsStore& s = ph::Script::store();
  // A step may take two tools at once: the first one leaves the inventory
  // now, so that the second does not overwrite it before the next tick.
  const std::string& pending = s.get_string(keys::dropitem);
  if (pending != "default" && !pending.empty() && pending != code) apply_inventory();
  s.set_string(keys::dropitem, code);
}

void raycastescript::store() {
  set_time_scale(0.001);
  set_active(storepanel, true);
  set_active(cfcanvas, false);
}

void raycastescript::exitstore() {
  set_time_scale(1);
  set_active(storepanel, false);
  set_active(cfcanvas, true);
}

void raycastescript::purchase(int index) {
  const PurchaseRow& p = purchase_row(index);
  ph::SettingsStore& s = ph::Script::store();
  if (s.get_int(keys::coins) < p.price) {
    if (p.notice_when_short) set_image_enabled(find("insuficent"), true);
    return;
  }
  s.add_int(keys::coins, -p.price);
  if (p.flag) this->*p.flag = true;
  set_image_enabled(find(p.button), false);
  s.set_string(keys::storeitem, p.code);
  if (p.counts) s.add_int(keys::counter, 1);
}

void raycastescript::buytrap() {
  purchase(kTrap);
}
void raycastescript::buyscissor() {
  purchase(kScissor);
}
void raycastescript::buyhammer() {
  purchase(kHammer);
}
void raycastescript::buyenergy() {
  purchase(kEnergy);
}
void raycastescript::buyshampoo() {
  purchase(kShampoo);
}
void raycastescript::buypin() {
  purchase(kPin);
}
void raycastescript::buypalas() {
  purchase(kPalas);
}
void raycastescript::buyopener() {
  purchase(kOpener);
}

}  // namespace game

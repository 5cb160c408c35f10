#include "game/stage/stage_store.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/scene.hpp"
#include "game/common/object_ops.hpp"
#include "game/common/rewarded_video.hpp"
#include "game/stage/probe_tables.hpp"
#include "game/stage/raycastescript.hpp"
#include "game/state/keys.hpp"

namespace game {

void StageStore::open() {
  r_.pause_for_store(true, r_.storepanel);
}

void StageStore::close() {
  r_.pause_for_store(false, r_.storepanel);
}

void StageStore::buy(int index) {
  const PurchaseRow& p = purchase_row(index);
  ph::KeyValueStore& s = r_.engine().store();
  if (s.get_int(keys::coins) < p.price) {
    if (p.notice_when_short) set_image_enabled(r_.scene().find("insuficent"), true);
    return;
  }
  // A tool that could not show in a slot is not sold: the storage-full
  // notice shows for a second of real time, as in the item store.
  if (p.counts && !insertion_fits(s.get_int(keys::counter))) {
    show_notice_real(r_, r_.storagefull, 1);
    return;
  }
  s.add_int(keys::coins, -p.price);
  if (p.flag) r_.*p.flag = true;
  set_image_enabled(r_.scene().find(p.button), false);
  s.set_string(keys::storeitem, p.code);
  if (p.counts) s.add_int(keys::counter, 1);
}

}  // namespace game

#include "game/stage/store_objects_buttons.hpp"

#include <string>

#include "engine/core/key_value_store.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/image.hpp"
#include "game/common/object_ops.hpp"
#include "game/stage/probe_tables.hpp"
#include "game/state/keys.hpp"

namespace game {

PH_DESCRIBE_TYPE(StoreObjectsButtons) {
  using S = StoreObjectsButtons;
  t.field("buttonsParent", &S::buttonsParent);
  t.op("Scissor", &S::Scissor);
  t.op("hammer", &S::hammer);
  t.op("pin", &S::pin);
  t.op("shampoo", &S::shampoo);
  t.op("trap", &S::trap);
  t.op("glove", &S::glove);
  t.op("opener", &S::opener);
  t.op("palas", &S::palas);
  t.op("DropButton", &S::DropButton);
}

namespace {

// The first object of that name at or below `holder`.
ph::SceneObject* find_below(ph::SceneObject* holder, std::string_view name) {
  if (!holder) return nullptr;
  if (holder->name() == name) return holder;
  for (ph::SceneObject* child : holder->children())
    if (ph::SceneObject* found = find_below(child, name)) return found;
  return nullptr;
}

}  // namespace

void StoreObjectsButtons::pressed(int slot, const char* item) {
  store().set_int(keys::use_item, slot);
  store().set_string(keys::drop_inventory, item);
}

void StoreObjectsButtons::Scissor(int a) {
  pressed(a, "scissor");
}
void StoreObjectsButtons::hammer(int a) {
  pressed(a, "hammer");
}
void StoreObjectsButtons::pin(int a) {
  pressed(a, "pin");
}
void StoreObjectsButtons::shampoo(int a) {
  pressed(a, "shampoo");
}
void StoreObjectsButtons::trap(int a) {
  pressed(a, "trap");
}
void StoreObjectsButtons::glove(int a) {
  pressed(a, "glove");
}
void StoreObjectsButtons::opener(int a) {
  pressed(a, "opener");
}
void StoreObjectsButtons::palas(int a) {
  pressed(a, "palas");
}

void StoreObjectsButtons::DropButton() {
  // Only an icon that is shown frees a slot: a drop that removes nothing (an
  // empty inventory, an icon dropped already) leaves the counter alone, so it
  // never falls below -1 and a later tool still finds its slot.
  if (store().get_int(keys::counter) < 0) return;
  int slot = store().get_int(keys::use_item);
  const std::string& name = store().get_string(keys::drop_inventory);
  if (slot < 0 || slot > 3) return;
  for (const ItemRow& item : item_rows()) {
    if (item.item_name.empty() || item.item_name != name) continue;
    ph::SceneObject* holder =
        static_cast<std::size_t>(slot) < buttonsParent.size() ? buttonsParent[slot] : nullptr;
    ph::SceneObject* icon = find_below(holder, item.icon);
    auto* image = icon ? icon->get<ph::Image>() : nullptr;
    if (!image || !image->enabled()) return;
    set_button_enabled(icon, false);
    set_image_enabled(icon, false);
    store().add_int(keys::counter, -1);
    return;
  }
}

}  // namespace game

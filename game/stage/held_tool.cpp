/*
 * Shows the tool in the player's hand by polling. At the start the scene's models are moved under
 * this script's object and hidden. Each frame every model is asked whether its tool is held and
 * gets a rising number when it newly becomes so; the highest number among the held ones is shown.
 * Objects are switched only when that choice changes.
 */
#include "game/stage/held_tool.hpp"

#include "engine/core/key_value_store.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/image.hpp"
#include "engine/visual/mesh_renderer.hpp"

namespace game {

PH_DESCRIBE_TYPE(HandModel) {
  t.field("icon", &HandModel::icon);
  t.field("image", &HandModel::image);
  t.field("picked", &HandModel::picked);
  t.field("key", &HandModel::key);
  t.field("used", &HandModel::used);
}

PH_DESCRIBE_TYPE(HeldTool) {
  t.field("hand", &HeldTool::hand);
}

namespace {

// On view: active, and its renderer and collider, where it has them, on.
bool shows(const ph::SceneObject& o) {
  if (!o.active_in_scene()) return false;
  if (const auto* r = o.get<ph::MeshRenderer>(); r && !r->live()) return false;
  if (const auto* c = o.get<ph::Collider>(); c && !c->live()) return false;
  return true;
}

bool picture_on(const ph::SceneObject* o) {
  const auto* image = o ? o->get<ph::Image>() : nullptr;
  return image && o->active_in_scene() && image->live();
}

void put_in_hand(ph::SceneObject& o) {
  for (const auto& c : o.components())
    if (auto* r = dynamic_cast<ph::MeshRenderer*>(c.get())) r->in_hand = true;
  for (ph::SceneObject* child : o.children()) put_in_hand(*child);
}

}  // namespace

bool HandModel::held(ph::Scene& scene, ph::KeyValueStore& store) {
  if (used_up_) return false;
  // Checked before every way of holding and remembered for good, so the tool stays away even if
  // the used object is hidden again.
  if (used && shows(*used)) {
    used_up_ = true;
    return false;
  }
  if (!icon.empty()) {
    // The four tags are looked up once; later calls test just the icons found then.
    if (!icons_found_) {
      icons_found_ = true;
      for (int slot = 1; slot <= 4; ++slot)
        if (ph::SceneObject* o = scene.find_with_tag(icon + std::to_string(slot)))
          icons_.push_back(o);
    }
    for (ph::SceneObject* o : icons_)
      if (picture_on(o)) return true;
    return false;
  }
  if (image) return picture_on(image);
  if (picked) return !shows(*picked);
  if (!key.empty()) return store.get_int(key) == 1;
  return false;
}

void HeldTool::start() {
  // Collected in a pass of its own, so nothing is reparented while the scene's objects are walked.
  for (const auto& owned : scene().objects())
    if (auto* m = owned->get<HandModel>()) models_.push_back({m});
  for (Entry& e : models_) {
    ph::SceneObject& o = e.model->object();
    // False keeps the local transform, which is the model's place in the hand.
    o.set_parent(&object(), false);
    put_in_hand(o);
    o.set_active(false);
  }
  if (hand) {
    put_in_hand(*hand);
    hand->set_active(false);
  }
}

void HeldTool::tick() {
  HandModel* best = nullptr;
  std::uint64_t best_since = 0;
  for (Entry& e : models_) {
    bool now = e.model->held(scene(), store());
    // The first tool taken gets 1 and the next 2, so the second shows; once that is used, the
    // first, if still held, shows again.
    if (now && !e.held) e.since = ++taken_;
    e.held = now;
    if (now && (!best || e.since > best_since)) {
      best = e.model;
      best_since = e.since;
    }
  }
  if (best == shown_) return;
  if (shown_) shown_->object().set_active(false);
  if (best) best->object().set_active(true);
  if (hand) hand->set_active(best != nullptr);
  shown_ = best;
}

}  // namespace game

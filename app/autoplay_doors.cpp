// A closed door in the way: finding it, stepping out of its swing, opening it.
#include "app/autoplay_bot.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/platform/first_person_controller.hpp"

namespace ph::app {

SceneObject* Autoplay::Bot::door_ahead() {
  Vec3 at = feet();
  Vec3 heading = flat(player_->object().forward());
  if (route_.next < route_.corners.size()) {
    Vec3 to = flat(route_.corners[route_.next] - at);
    if (length(to) > 1e-3f) heading = to;
  }
  heading = normalized(heading);
  SceneObject* best = nullptr;
  float best_distance = 3.0f;
  for (const auto& o : scene().objects()) {
    if (o->name() != "door0" || !o->active_in_scene() || o->tag() != "Interactable" ||
        open_door(*o))
      continue;
    // A door tried a moment ago is not tried again at once; later it may be
    // (the way to it was cut short, or the leaf swung back into the way).
    bool tried = std::any_of(doors_tried_.begin(), doors_tried_.end(), [&](const auto& t) {
      return t.first == o.get() && now() - t.second < kDoorRetry;
    });
    if (tried) continue;
    auto* box = o->get<BoxCollider>();
    if (!box || !box->live()) continue;
    Vec3 to = flat(box->world_center() - at);
    float d = length(to);
    if (d > best_distance || (d > 1e-3f && dot(to * (1 / d), heading) < 0.2f)) continue;
    best = o.get();
    best_distance = d;
  }
  return best;
}

void Autoplay::Bot::door() {
  auto* box = door_->get<BoxCollider>();
  auto back_to_walking = [&] {
    doors_tried_.emplace_back(door_, now());
    route_.back_off_until = -1;
    replan();
    enter(resume_);
  };
  if (!box) {
    back_to_walking();
    return;
  }
  Vec3 centre = box->world_center();
  if (door_pressed_) {
    if (now() - door_pressed_at_ > 1.1) {  // the leaf takes a second to swing open
      log_info("autoplay: stage ", result.stage, " opened a door at ", one_decimal(centre.x), " ",
               one_decimal(centre.z));
      build_bump_mesh();  // the open leaf now stands in the room
      back_to_walking();
    }
    return;
  }
  bool lined_up = turn_toward(centre);
  // Out of the leaf's way first: it swings a quarter turn about its hinge,
  // towards where the open leaf points.
  Vec3 from_hinge = flat(feet() - door_->position());
  Vec3 open_along = flat((door_->rotation() * Quat::euler({0, -90, 0})).rotate({1, 0, 0}));
  float leaf = box->size.x * std::fabs(door_->lossy_scale().x);
  bool in_swing = dot(from_hinge, open_along) > -0.4f && length(from_hinge) < leaf + 0.5f;
  if (in_swing && phase_time() < 3) {
    engine_.input().set_move({0, -1});  // backwards, facing the door
    return;
  }
  Button* open = button_named(scene(), "openbutton");
  if (aimed_at(*door_) && pressable(open) && phase_time() > 0.1) {
    press(open);
    door_pressed_ = true;
    door_pressed_at_ = now();
    return;
  }
  if (lined_up && phase_time() > 4) back_to_walking();  // it cannot be opened from here
}

}  // namespace ph::app

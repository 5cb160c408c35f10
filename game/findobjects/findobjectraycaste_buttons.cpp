// The find-objects probe's buttons: collect, open, hint, the notice and the
// store.
#include "engine/core/key_value_store.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/visual/particle_system.hpp"
#include "game/common/object_ops.hpp"
#include "game/findobjects/findobjectraycaste.hpp"
#include "game/findobjects/hidden_objects.hpp"
#include "game/stage/msgbox.hpp"
#include "game/state/keys.hpp"

namespace game {

void findobjectraycaste::trapfun() {
  play_sound(find("finishpoint"));
  // "Trap" is left as it is: a second press finds the object gone and does nothing more.
  const HiddenObject* row = hidden_object_coded(ph::Script::store().get_string(keys::trap));
  if (!row) return;
  show_action_button(false);
  set_active(find(row->name), false);
  ph::SceneObject* icon = find(row->icon);
  if (auto* image = icon ? icon->get<ph::Image>() : nullptr)
    image->set_color(ph::Color::bytes(255, 255, 255, 255));
  this->*row->found = true;
}

void findobjectraycaste::openfun() {
  open_offered_door();
}

void findobjectraycaste::hintbtnfun() {
  play_sound(find("pause"));
  ph::KeyValueStore& s = ph::Script::store();
  if (s.get_int(keys::stars) <= 0) {
    ph::log_info("u dont have money enough");
    set_active(enough, true);
    return;
  }
  const HiddenObject* next = nullptr;
  for (const HiddenObject& o : hidden_objects()) {
    if (!(this->*o.found)) {
      next = &o;
      break;
    }
  }
  if (!next) {
    // Everything found: the text box is cleared and the star kept.
    if (type) {
      type->fullText.clear();
      type->fun();
    }
    return;
  }
  s.add_int(keys::stars, -1);
  ph::SceneObject* marker = this->*next->marker;
  if (auto* effect = marker ? marker->get<ph::ParticleSystem>() : nullptr) effect->play();
  if (type) {
    type->fullText = std::string(next->hint);
    type->fun();
  }
}

void findobjectraycaste::closepanel() {
  set_active(enough, false);
}

void findobjectraycaste::store() {
  pause_for_store(true);
}

void findobjectraycaste::exitstore() {
  pause_for_store(false);
}

void findobjectraycaste::gameoverfun() {
  set_active(endpanel, true);
}

}  // namespace game

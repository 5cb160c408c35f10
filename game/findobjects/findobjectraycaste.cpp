// The find-objects probe's start-up and its tick: the win, the capture
// signal, the labels, then the ray from the centre of the screen.
#include "game/findobjects/findobjectraycaste.hpp"

#include <string>

#include "engine/core/key_value_store.hpp"
#include "engine/core/scene.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text_label.hpp"
#include "game/common/object_ops.hpp"
#include "game/common/probe_ops.hpp"
#include "game/findobjects/hidden_objects.hpp"
#include "game/stage/finishpoint.hpp"
#include "game/stage/gameover.hpp"
#include "game/stage/msgbox.hpp"
#include "game/stage/uiscript.hpp"
#include "game/state/keys.hpp"

namespace game {

PH_DESCRIBE_TYPE(findobjectraycaste) {
  using F = findobjectraycaste;
  t.field("ui", &F::ui);
  t.field("open", &F::open);
  t.field("finish", &F::finish);
  t.field("door", &F::door);
  t.field("countdown", &F::countdown);
  t.field("P1", &F::P1);
  t.field("P2", &F::P2);
  t.field("P3", &F::P3);
  t.field("P4", &F::P4);
  t.field("P5", &F::P5);
  t.field("P6", &F::P6);
  t.field("P7", &F::P7);
  t.field("P8", &F::P8);
  t.field("P9", &F::P9);
  t.field("P10", &F::P10);
  t.field("P11", &F::P11);
  t.field("aim", &F::aim);
  t.field("endpanel", &F::endpanel);
  t.field("bg", &F::bg);
  t.field("enough", &F::enough);
  t.field("type", &F::type);
  t.field("particle2", &F::particle2);
  t.field("startext", &F::startext);
  t.field("cointext", &F::cointext);
  t.field("img1", &F::img1);
  t.field("img2", &F::img2);
  t.field("batactive", &F::batactive);
  t.field("ballactive", &F::ballactive);
  t.field("pinactive", &F::pinactive);
  t.field("mouseactive", &F::mouseactive);
  t.field("medicanactive", &F::medicanactive);
  t.field("crowbaractive", &F::crowbaractive);
  t.field("spideractive", &F::spideractive);
  t.field("scissoractive", &F::scissoractive);
  t.field("cakeactive", &F::cakeactive);
  t.field("cutteractive", &F::cutteractive);
  t.field("spraypaintactive", &F::spraypaintactive);
  t.field("cfcanvas", &F::cfcanvas);
  t.field("Go", &F::Go);
  t.op("trapfun", &F::trapfun);
  t.op("openfun", &F::openfun);
  t.op("hintbtnfun", &F::hintbtnfun);
  t.op("closepanel", &F::closepanel);
  t.op("store", &F::store);
  t.op("exitstore", &F::exitstore);
  t.op("gameoverfun", &F::gameoverfun);
  t.finds("aim", "finishpoint", "pause", "open", "mian", "gate");
  // The objects and their checklist icons are looked up by name when collected.
  for (const HiddenObject& o : hidden_objects()) t.finds(o.name, o.icon);
}

void findobjectraycaste::start() {
  reset_stage_board(ph::Script::store());
  // Only these four are cleared; the scene decides the other seven.
  cakeactive = pinactive = spideractive = scissoractive = false;
}

bool findobjectraycaste::all_found() const {
  for (const HiddenObject& o : hidden_objects())
    if (!(this->*o.found)) return false;
  return true;
}

void findobjectraycaste::tick() {
  // 1. The win, once.
  if (!won && all_found()) {
    won = true;
    set_active(countdown, false);
    if (finish) finish->finishfun();
  }
  // 2. The teacher's capture signal.
  answer_capture();
  // 3. Labels.
  show_purse();
  // 4. The ray.
  probe();
}

void findobjectraycaste::set_sprite(const std::string& sprite) {
  if (auto* image = aim ? aim->get<ph::Image>() : nullptr) image->sprite = sprite;
}

void findobjectraycaste::probe() {
  auto hit = aimed();
  if (!hit) return;  // no player's view (the opening view, a capture)
  if (!*hit) {
    // Looking away keeps the buttons: the last object aimed at can still be collected.
    tint_crosshair(scene(), false);
    return;
  }
  ph::SceneObject& o = **hit;
  if (o.tag() == "items") {
    set_sprite(img2);
    if (const HiddenObject* row = hidden_object_named(o.name())) {
      show_action_button(true);
      ph::Script::store().set_string(keys::trap, row->code);
    }
  } else if (o.tag() == "Interactable") {
    show_action_button(false);
    set_sprite(img1);
    tint_crosshair(scene(), true);
    offer_door(o);
    return;
  } else {
    show_action_button(false);
    set_sprite(img1);
  }
  set_interactable(open, false);
  tint_crosshair(scene(), false);
}

}  // namespace game

// The probe's start-up and its tick: capture signal, labels, pending
// inventory changes, then the ray from the centre of the screen.
#include "game/stage/raycastescript.hpp"

#include <string>

#include "engine/core/camera.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/text_label.hpp"
#include "game/common/object_ops.hpp"
#include "game/common/probe_ops.hpp"
#include "game/stage/gameover.hpp"
#include "game/stage/msgbox.hpp"
#include "game/stage/probe_tables.hpp"
#include "game/stage/uiscript.hpp"
#include "game/state/keys.hpp"

namespace game {

PH_DESCRIBE_TYPE(raycastescript) {
  using R = raycastescript;
  t.field("ui", &R::ui);
  t.field("open", &R::open);
  t.field("steps1", &R::steps1);
  t.field("steps2", &R::steps2);
  t.field("door", &R::door);
  t.field("namak", &R::namak);
  t.field("Hathori", &R::Hathori);
  t.field("hathi", &R::hathi);
  t.field("Glov", &R::Glov);
  t.field("skate", &R::skate);
  t.field("tvbox", &R::tvbox);
  t.field("needle", &R::needle);
  t.field("Sarhanaa", &R::Sarhanaa);
  t.field("screwdriver", &R::screwdriver);
  t.field("juug", &R::juug);
  t.field("patidress", &R::patidress);
  t.field("endpanel", &R::endpanel);
  t.field("bg", &R::bg);
  t.field("storepanel", &R::storepanel);
  t.field("mouse", &R::mouse);
  t.field("rat", &R::rat);
  t.field("type", &R::type);
  t.field("particle2", &R::particle2);
  t.field("cointext", &R::cointext);
  t.field("startext", &R::startext);
  t.field("trapactive", &R::trapactive);
  t.field("rayactive", &R::rayactive);
  t.field("saltactive", &R::saltactive);
  t.field("hammeractive", &R::hammeractive);
  t.field("pinactive", &R::pinactive);
  t.field("kaprayactive", &R::kaprayactive);
  t.field("shampooactive", &R::shampooactive);
  t.field("candleactive", &R::candleactive);
  t.field("keyactive", &R::keyactive);
  t.field("spideractive", &R::spideractive);
  t.field("gloveactive", &R::gloveactive);
  t.field("jugactive", &R::jugactive);
  t.field("screwdriveractive", &R::screwdriveractive);
  t.field("kulhariactive", &R::kulhariactive);
  t.field("hiveactive", &R::hiveactive);
  t.field("cfcanvas", &R::cfcanvas);
  t.field("Go", &R::Go);
  t.op("trapfun", &R::trapfun);
  t.op("openfun", &R::openfun);
  t.op("store", &R::store);
  t.op("exitstore", &R::exitstore);
  t.op("buytrap", &R::buytrap);
  t.op("buyscissor", &R::buyscissor);
  t.op("buyhammer", &R::buyhammer);
  t.op("buyenergy", &R::buyenergy);
  t.op("buyshampoo", &R::buyshampoo);
  t.op("buypin", &R::buypin);
  t.op("buypalas", &R::buypalas);
  t.op("buyopener", &R::buyopener);
  t.op("gameoverfun", &R::gameoverfun);
  t.finds("aim", "finishpoint", "open", "mian", "gate", "insuficent");
  t.check(&R::check_scene);
}

void raycastescript::start() {
  reset_stage_board(ph::Script::store());
  trapactive = rayactive = saltactive = hammeractive = pinactive = kaprayactive = false;
  shampooactive = candleactive = kulhariactive = hiveactive = keyactive = false;
  spideractive = gloveactive = false;
}

void raycastescript::tick() {
  ph::KeyValueStore& s = ph::Script::store();
  // 1. The teacher's capture signal.
  answer_capture_signal(s, Go);
  // 2. Labels.
  if (cointext) cointext->text = std::to_string(s.get_int(keys::coins));
  if (startext) startext->text = std::to_string(s.get_int(keys::stars));
  // 3. Pending inventory changes.
  apply_inventory();
  // 4. The ray.
  probe();
}

void raycastescript::reveal() {
  if (type) start_routine(type->ShowText());
}

void raycastescript::probe() {
  ph::Camera* camera = ph::main_camera(scene());
  if (!camera) return;  // no player's view (the intro, a capture)
  auto hit = ph::PhysicsWorld::of(scene()).raycast(camera->viewport_ray({0.5f, 0.5f}), 3.0f);
  ph::KeyValueStore& s = ph::Script::store();
  if (!hit) {
    if (s.get_int(keys::complete) == 0 && s.get_int(keys::margaya) == 0)
      tint_crosshair(scene(), false);
    set_interactable(open, false);
    return;
  }
  ph::SceneObject& o = hit->collider->object();
  if (o.tag() == "Collectable") {
    on_collectable(o);
  } else if (o.tag() == "Interactable") {
    tint_crosshair(scene(), true);
    on_interactable(o);
  } else {
    if (!(s.get_int(keys::complete) != 0 || s.get_int(keys::margaya) == 2))
      tint_crosshair(scene(), false);
    set_active(ui ? ui->trapbtn : nullptr, false);
  }
}

void raycastescript::post_hint(std::string_view hint) {
  if (type) type->fullText = std::string(hint);
  if (!rayactive) reveal();
  rayactive = true;
}

void raycastescript::on_collectable(ph::SceneObject& hit) {
  const TargetRow* row = target_row_named(hit.name());
  if (!row) {
    set_active(ui ? ui->trapbtn : nullptr, false);
    return;
  }
  tint_crosshair(scene(), true);
  bool open_gate = (!row->gate || this->*row->gate) && (!row->gate2 || this->*row->gate2);
  if (!open_gate) {
    post_hint(row->hint);
    return;
  }
  set_active(ui ? ui->trapbtn : nullptr, true);
  ph::Script::store().set_string(keys::trap, row->code);
  if (row->keep == TargetRow::Keep::hathi) hathi = &hit;
  if (row->keep == TargetRow::Keep::Glov) Glov = &hit;
  if (row->gloves_warning && !rayactive) {
    if (type) type->fullText = "make sure u wear gloves";
    reveal();
    rayactive = true;
  }
}

void raycastescript::on_interactable(ph::SceneObject& hit) {
  ph::KeyValueStore& s = ph::Script::store();
  if (offer_door(s, hit, open, door)) return;
  if (hit.name() == "window") {
    set_interactable(open, true);
    s.set_string(keys::anim, "win");
    Window = &hit;
  }
  if (hit.name() == "window1") {
    // Offered like a window; kept too, so the open button opens it.
    set_interactable(open, true);
    s.set_string(keys::anim, "win1");
    Window = &hit;
  }
}

}  // namespace game

// The probe's description for the scene files, its start-up and its tick
// (capture signal, labels, pending inventory changes, then the aim), and the
// buttons it hands to its parts.
#include "game/stage/raycastescript.hpp"

#include <string>

#include "engine/core/key_value_store.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/text_label.hpp"
#include "game/common/probe_ops.hpp"
#include "game/stage/gameover.hpp"
#include "game/stage/msgbox.hpp"
#include "game/stage/probe_tables.hpp"
#include "game/stage/uiscript.hpp"
#include "game/state/keys.hpp"

namespace game {

// The quoted names are the ones scene files use, so renaming a C++ member should leave its string
// unchanged. The ops make the argument-free methods below callable by name.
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
  t.field("storagefull", &R::storagefull);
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
  // Object names the probe's code looks up at run time, such as "finishpoint", which
  // MissionStep::open_exit needs; keep the list in step with those lookups.
  t.finds("aim", "finishpoint", "open", "mian", "gate", "insuficent");
  t.check(&R::check_scene);
}

void raycastescript::start() {
  // The qualifier is required: this class has its own store(), which opens the shop and returns
  // nothing, and it hides the base function of the same name.
  ph::KeyValueStore& s = ph::Script::store();
  reset_stage_board(s);
  // The slots start empty, so a removal left pending by an earlier scene has
  // nothing to remove; kept, it would take a tool of this stage instead.
  // A pending insertion stays: a tool bought in the item store arrives here.
  if (const std::string& drop = s.get_string(keys::dropitem); !drop.empty() && drop != "default")
    s.set_string(keys::dropitem, "default");
  // These flags are also scene fields, so values loaded from a scene file are overwritten here.
  // Clearing must come before the first inventory_.apply(): a pending "shampooi" sets
  // shampooactive as it enters the inventory, and a later reset would lose that.
  trapactive = rayactive = saltactive = hammeractive = pinactive = kaprayactive = false;
  shampooactive = candleactive = kulhariactive = hiveactive = keyactive = false;
  spideractive = gloveactive = false;
}

// Pending inventory changes go in before the aim runs, so an item arriving in this tick already
// has its flag set when the aim is worked out.
void raycastescript::tick() {
  answer_capture();
  show_purse();
  inventory_.apply();
  aim_.tick();
}

// Uses ShowText and not fun, so the routine belongs to the probe and not to the text box.
// MissionStep::start_reveal comes through here; without a text box nothing starts.
void raycastescript::reveal() {
  if (type) start_routine(type->ShowText());
}

void raycastescript::openfun() {
  doors_.open();
}

void raycastescript::store() {
  store_.open();
}

void raycastescript::exitstore() {
  store_.close();
}

// The buy methods take no arguments because they are registered as ops, so each one fixes its own
// Purchase value. For example, buyhammer passes kHammer, which is 2, the position of the "hammeri"
// row priced at 75. A new purchase needs an enum value, a table row in the same position, a method
// here and its t.op line.
void raycastescript::buytrap() {
  store_.buy(kTrap);
}
void raycastescript::buyscissor() {
  store_.buy(kScissor);
}
void raycastescript::buyhammer() {
  store_.buy(kHammer);
}
void raycastescript::buyenergy() {
  store_.buy(kEnergy);
}
void raycastescript::buyshampoo() {
  store_.buy(kShampoo);
}
void raycastescript::buypin() {
  store_.buy(kPin);
}
void raycastescript::buypalas() {
  store_.buy(kPalas);
}
void raycastescript::buyopener() {
  store_.buy(kOpener);
}

}  // namespace game

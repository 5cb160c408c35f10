// The fifteen prank chains. A press of the action button plays the press
// sound and runs the step registered for the code the probe last wrote to
// "Trap". Each step's effects come in the order of its stage's table.
#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/key_value_store.hpp"
#include "engine/core/scene.hpp"
#include "game/common/object_ops.hpp"
#include "game/stage/gameover.hpp"
#include "game/stage/mission_chain.hpp"
#include "game/stage/mission_step.hpp"
#include "game/stage/probe_tables.hpp"
#include "game/stage/raycastescript.hpp"
#include "game/stage/uiscript.hpp"
#include "game/state/keys.hpp"

namespace game {
namespace {

using Effects = void (*)(MissionStep&);

struct StepRow {
  const char* code;
  int stage;
  int step;
  Effects effects;
};

// clang-format off
const StepRow kSteps[] = {
  // Stage 1: mouse trap on the table.
  {"MouseTrap", 1, 1, [](MissionStep& s) {
    s.activate(s.field(s.r.ui ? s.r.ui->T1 : nullptr, "ui.T1"), false);
    s.put("trapi");
    s.activate(s.field(s.r.steps1, "steps1"), false);
    s.activate(s.field(s.r.steps2, "steps2"), true);
    s.hide_button();
    s.hold(&raycastescript::trapactive);
    s.say("Place Mouse Trap on the Table upstairs");
    s.marker(true); }},
  {"table", 1, 2, [](MissionStep& s) {
    s.activate(s.field(s.r.ui ? s.r.ui->T3 : nullptr, "ui.T3"), true);
    s.take("trapi");
    s.box_collider(s.named("Table_5B"), false);
    ph::SceneObject* magazine = s.named("Magazines1 (1)");
    s.box_collider(magazine, true);
    s.retag(magazine, "Collectable");
    s.hide_button();
    s.say(" Cover the Mouse Trap with magezine "); }},
  {"paper", 1, 3, [](MissionStep& s) {
    s.animator(s.named("Magazines1 (1)"), true);
    s.open_exit();
    s.hide_button();
    s.say(" Run Out of the House,Miss Dod is coming ");
    s.marker(false); }},

  // Stage 2: salt in the breakfast.
  {"salt", 2, 1, [](MissionStep& s) {
    s.activate(s.named("saltshaker"), false);
    s.put("shampooi");
    s.hide_button();
    s.hold(&raycastescript::saltactive);
    s.say("Put it in breakfast so it taste bad");
    s.marker(true); }},
  {"nashta", 2, 2, [](MissionStep& s) {
    s.activate(s.field(s.r.namak, "namak"), true);
    s.routine(s.r.namakbnd());
    s.box_collider(s.named("tableperparaowa"), false);
    s.take("shampooi");
    s.open_exit();
    s.hide_button();
    s.say("Run away before Miss Dod's Catches you");
    s.marker(false); }},

  // Stage 3: hammer on the television.
  {"hathora", 3, 1, [](MissionStep& s) {
    s.activate(s.picked(s.r.hathi, "hathi"), false);
    s.hide_button();
    s.hold(&raycastescript::hammeractive);
    s.put("hammeri");
    s.say("Find Tv and break with hammer");
    s.activate(s.named("L3H1"), false);
    s.activate(s.named("L3H2"), false);
    s.marker(true); }},
  {"tv", 3, 2, [](MissionStep& s) {
    s.activate(s.field(s.r.Hathori, "Hathori"), true);
    s.activate(s.field(s.r.tvbox, "tvbox"), true);
    s.activate(s.named("channel"), false);
    s.hide_button();
    s.open_exit();
    s.image(s.named("hammercan"), false);
    s.take("hammeri");
    s.routine(s.r.hathoribnd());
    s.say("Go before Teacher catches you");
    s.marker(false); }},

  // Stage 4: scissors on the dress.
  {"qenchi", 4, 1, [](MissionStep& s) {
    s.activate(s.picked(s.r.hathi, "hathi"), false);
    s.hide_button();
    s.hold(&raycastescript::kaprayactive);
    s.put("scissori");
    s.activate(s.named("L4Q1"), false);
    s.activate(s.named("L4Q2"), false);
    s.activate(s.named("L4Q3"), false);
    s.say("Find the dress she is going to wear and destroy it");
    s.marker(true); }},
  {"dres", 4, 2, [](MissionStep& s) {
    s.hide_button();
    s.gravity(s.named("img2"), true);
    s.activate(s.field(s.r.patidress, "patidress"), true);
    s.take("scissori");
    s.text("Miss Dod is coming.Go before she comes");
    s.open_exit();
    s.start_reveal();
    s.activate(s.field(s.r.patidress, "patidress"), true);
    s.marker(false); }},

  // Stage 5: pin on the sofa, hidden under the cushion.
  {"soi", 5, 1, [](MissionStep& s) {
    s.hide_button();
    s.activate(s.named("pin"), false);
    s.image(s.named("pincan"), true);
    s.hold(&raycastescript::pinactive);
    s.say(" Place it on Sofa ");
    s.marker(true); }},
  {"sofa", 5, 2, [](MissionStep& s) {
    s.hide_button();
    s.activate(s.field(s.r.needle, "needle"), true);
    s.take("pini");
    s.retag(s.named("pillow"), "Collectable");
    s.image(s.named("pincan"), false);
    s.say(" Find something so you may cover the pin ");
    if (s.read(keys::pil) == 1) {
      s.activate(s.field(s.r.Sarhanaa, "Sarhanaa"), true);
      s.open_exit();
      s.image(s.named("pillowcan"), false);
      s.say(" Run away before Miss Dod come ");
      s.marker(false);
    } }},
  {"sarhana", 5, 3, [](MissionStep& s) {
    s.renderer(s.named("pillow"), false);
    s.retag(s.named("CUBE"), "Collectable");
    s.write(keys::pil, 1);
    s.image(s.named("pillowcan"), true);
    s.say(" Cover the Pin "); }},

  // Stage 6: key for the cat cage.
  {"chapi", 6, 1, [](MissionStep& s) {
    s.hide_button();
    s.activate(s.named("key"), false);
    s.text(" find cat so u may release her ");
    s.hold(&raycastescript::keyactive);
    s.start_reveal();
    s.marker(true); }},
  {"pinjra", 6, 2, [](MissionStep& s) {
    s.hide_button();
    s.animator(s.named("cage"), true);
    s.open_exit();
    ph::SceneObject* cat = s.named("cat");
    s.play_state(cat, "run_1");
    s.play_sound(cat);
    s.path_follower(cat, true);
    s.say(" leave house before miss Dod comes ");
    s.marker(false); }},

  // Stage 7: explosive candle on the birthday cake.
  {"mombati", 7, 1, [](MissionStep& s) {
    s.hide_button();
    s.activate(s.named("candle"), false);
    s.hold(&raycastescript::candleactive);
    s.say(" find birthday cake and replace bomb with candle ");
    s.marker(true); }},
  {"cake", 7, 2, [](MissionStep& s) {
    s.hide_button();
    s.renderer(s.named("redcandle"), true);
    s.renderer(s.named("bluecandle"), false);
    s.retag(s.named("cake"), "Untagged");
    s.retag(s.named("ribbon"), "Collectable");
    s.say(" wrap ribbon around candle "); }},
  {"fita", 7, 3, [](MissionStep& s) {
    s.hide_button();
    s.renderer(s.named("redcandle"), false);
    s.renderer(s.named("bluecandle"), true);
    ph::SceneObject* ribbon = s.named("ribbon");
    s.retag(ribbon, "Untagged");
    s.renderer(ribbon, false);
    s.open_exit();
    s.say(" get out brfore miss Dod comes ");
    s.marker(false); }},

  // Stage 8: spider in the book, gloves first.
  {"gloew", 8, 1, [](MissionStep& s) {
    s.activate(s.picked(s.r.Glov, "Glov"), false);
    s.write(keys::game, 1);
    s.hide_button();
    s.activate(s.named("L8D1"), false);
    s.activate(s.named("L8D2"), false);
    s.activate(s.named("L8D3"), false);
    s.say(" go pick spider first it can be found on bedroom "); }},
  {"makhri", 8, 2, [](MissionStep& s) {
    s.hide_button();
    if (s.read(keys::game) == 0) {
      s.animator(s.named("spidercage"), true);
      s.say(" spider bites you ");
      s.activate(s.named("L8P1"), false);
      s.routine(s.r.makhrifun());
    }
    if (s.read(keys::game) == 1) {
      s.animator(s.named("spidercage"), true);
      s.renderer(s.named("spider"), false);
      s.activate(s.named("L8P1"), false);
      s.text(" put spider in the book ");
      s.marker(true);
      s.hold(&raycastescript::spideractive);
      s.start_reveal();
      s.write(keys::game, 0);
    } }},
  {"kitab", 8, 3, [](MissionStep& s) {
    s.renderer(s.named("spider1"), true);
    s.open_exit();
    s.hide_button();
    s.marker(false);
    s.say(" Leave House before Miss Dod comes"); }},

  // Stage 9: hair-removal cream in the bath.
  {"sabun", 9, 1, [](MissionStep& s) {
    s.hide_button();
    s.hold(&raycastescript::shampooactive);
    s.text(" put hairremoval careem in bath tub");
    s.activate(s.named("shampoo"), false);
    s.marker(true);
    s.start_reveal(); }},
  {"tub", 9, 2, [](MissionStep& s) {
    s.renderer(s.named("shampoo1"), true);
    s.hide_button();
    s.routine(s.r.shampobnd());
    s.text(" Leave House before Miss Dod comes");
    s.open_exit();
    s.start_reveal();
    s.marker(false); }},

  // Stage 10: saw through the beach chair.
  {"kulhari", 10, 1, [](MissionStep& s) {
    s.hide_button();
    s.hold(&raycastescript::kulhariactive);
    s.put("sawi");
    s.text("Go and cut the chair");
    s.activate(s.named("Saw"), false);
    s.marker(true);
    s.start_reveal(); }},
  {"bchair", 10, 2, [](MissionStep& s) {
    s.renderer(s.named("Saw1"), true);
    s.image(s.named("sawcan"), false);
    s.hide_button();
    s.take("sawi");
    s.routine(s.r.kulharibnd());
    s.text(" Leave House before Miss Dod comes");
    s.open_exit();
    s.start_reveal();
    s.marker(false); }},

  // Stage 11: skateboard at the door, then the door bell.
  {"board", 11, 1, [](MissionStep& s) {
    s.activate(s.named("Skateboard"), false);
    s.hide_button();
    s.put("boardi");
    s.say(" place board so Miss zid fall from it");
    s.marker(true);
    s.box_collider(s.field(s.r.particle2, "particle2"), true); }},
  {"leave", 11, 2, [](MissionStep& s) {
    s.hide_button();
    s.activate(s.field(s.r.skate, "skate"), true);
    s.text("Ring door bell so miss Zid comes to board");
    s.take("boardi");
    s.box_collider(s.named("bell"), true);
    s.start_reveal();
    s.marker(false); }},
  {"ring", 11, 3, [](MissionStep& s) {
    s.hide_button();
    s.activate(s.field(s.r.skate, "skate"), true);
    s.text("Leave house");
    s.sound(s.named("bell"), true);
    s.open_exit();
    s.start_reveal();
    s.marker(false); }},

  // Stage 12: bomb in the drum.
  {"bomb", 12, 1, [](MissionStep& s) {
    s.hide_button();
    s.activate(s.named("bomb"), false);
    s.put("bombi");
    s.text("Find screw driver so u may open drum");
    s.activate(s.field(s.r.screwdriver, "screwdriver"), true);
    s.start_reveal(); }},
  {"paichkass", 12, 2, [](MissionStep& s) {
    s.hide_button();
    s.activate(s.field(s.r.screwdriver, "screwdriver"), false);
    s.hold(&raycastescript::screwdriveractive);
    s.put("paichkassi");
    s.say("Go Find Drum in music room"); }},
  {"dhool", 12, 3, [](MissionStep& s) {
    s.hide_button();
    s.play_state(s.named("Concert Stage"), "drumanim");
    s.take("paichkassi");
    s.take("bombi");
    s.text("Go OUT");
    s.open_exit();
    s.start_reveal(); }},

  // Stage 13: water on the microphone.
  {"juug", 13, 1, [](MissionStep& s) {
    s.hide_button();
    s.activate(s.named("jug"), false);
    s.activate(s.field(s.r.screwdriver, "screwdriver"), true);  // the glue here
    s.text("Go take glue ");
    s.put("jugi");
    s.hold(&raycastescript::jugactive);
    s.start_reveal(); }},
  {"glue", 13, 2, [](MissionStep& s) {
    s.hide_button();
    s.activate(s.named("glue"), false);
    s.hold(&raycastescript::screwdriveractive);
    s.put("gluei");
    s.say("Go drop on mic ");
    s.marker(true); }},
  {"mic", 13, 3, [](MissionStep& s) {
    s.hide_button();
    s.activate(s.field(s.r.juug, "juug"), true);
    s.renderer(s.named("Loft01"), true);
    s.renderer(s.named("Loft02"), true);
    s.text("Go out before Miss Zid comes ");
    s.routine(s.r.juggfun());
    s.open_exit();
    s.start_reveal();
    s.marker(false); }},

  // Stage 14: cheese, mouse cage and the oven.
  {"cheese", 14, 1, [](MissionStep& s) {
    s.hide_button();
    s.activate(s.named("cheese1"), false);
    s.activate(s.field(s.r.screwdriver, "screwdriver"), true);  // the cage here
    s.image(s.named("cheesecan"), true);
    s.say("Find trap put cheese in it "); }},
  {"pickcage", 14, 2, [](MissionStep& s) {
    s.hide_button();
    s.renderer(s.named("cheese"), true);
    s.image(s.named("cheesecan"), false);
    s.text("Pick Trap  ");
    // Renamed, so aiming at it now yields the next step's code.
    s.rename(s.named("mousecage"), "cheesepinjra");
    s.start_reveal(); }},
  {"cheesecage", 14, 3, [](MissionStep& s) {
    s.hide_button();
    s.image(s.named("cagecheesecan"), true);
    s.text("Go find Mouse ");
    s.activate(s.field(s.r.screwdriver, "screwdriver"), false);
    s.activate(s.field(s.r.mouse, "mouse"), true);
    s.move_to(s.field(s.r.screwdriver, "screwdriver"), s.field(s.r.mouse, "mouse"));
    s.marker(true);
    s.start_reveal(); }},
  {"point", 14, 4, [](MissionStep& s) {
    s.hide_button();
    s.image(s.named("cagecheesecan"), false);
    s.text("Go hide cage so u scare miss zid ");
    s.activate(s.field(s.r.screwdriver, "screwdriver"), true);
    s.activate(s.named("Rats"), false);
    s.activate(s.field(s.r.rat, "rat"), true);
    s.routine(s.r.Ratsfun());
    s.activate(s.named("L14P1"), false);
    ph::SceneObject* oven = s.named("oven");
    s.move_to(s.field(s.r.particle2, "particle2"), oven);
    s.activate(s.field(s.r.mouse, "mouse"), false);
    s.start_reveal();
    s.retag(oven, "Collectable");
    s.activate(s.field(s.r.Go ? s.r.Go->Gameplayui : nullptr, "Go.Gameplayui"), false);
    s.activate(s.field(s.r.Go ? s.r.Go->cfcanvas : nullptr, "Go.cfcanvas"), false);
    s.routine(s.r.canvasfun()); }},
  {"oveen", 14, 5, [](MissionStep& s) {
    s.hide_button();
    s.move_to(s.field(s.r.screwdriver, "screwdriver"), s.named("oven"));
    s.image(s.named("cagemousecan"), true);
    s.activate(s.field(s.r.screwdriver, "screwdriver"), true);
    s.text("leave house  ");
    s.marker(false);
    s.open_exit();
    s.start_reveal(); }},

  // Stage 15: beehive in the parcel box.
  {"chatta", 15, 1, [](MissionStep& s) {
    s.hide_button();
    s.activate(s.named("Hive"), false);
    s.put("beehivi");
    s.text("put it in box  ");
    s.hold(&raycastescript::hiveactive);
    s.marker(true);
    s.start_reveal(); }},
  {"daba", 15, 2, [](MissionStep& s) {
    s.hide_button();
    s.take("beehivi");
    s.text("leave house  ");
    s.box_collider(s.named("editedbox"), false);
    s.marker(false);
    s.open_exit();
    s.start_reveal(); }},
};
// clang-format on

}  // namespace

std::vector<std::string> chain_codes(int stage) {
  std::vector<const StepRow*> rows;
  for (const StepRow& row : kSteps)
    if (row.stage == stage) rows.push_back(&row);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const StepRow* a, const StepRow* b) { return a->step < b->step; });
  std::vector<std::string> codes;
  codes.reserve(rows.size());
  for (const StepRow* row : rows) codes.emplace_back(row->code);
  // The sofa step finishes the prank only once the cushion is held ("pil"),
  // so the chain comes back to it after the cushion.
  if (stage == 5) codes.emplace_back("sofa");
  return codes;
}

std::vector<std::string> raycastescript::check_scene() const {
  // The steps of this scene's stage, dry: what they name that the scene lacks.
  auto& self = const_cast<raycastescript&>(*this);
  int stage = scene_build_index() - 1;
  MissionStep::DryRun dry;
  for (const StepRow& row : kSteps) {
    if (row.stage != stage) continue;
    for (int branch : {0, 1}) {  // both ways of the steps that read "pil" or "game"
      dry.pil_and_game = branch;
      MissionStep step(self, row.stage, row.step, dry);
      row.effects(step);
    }
  }
  for (const StepRow& row : kSteps) {
    if (row.stage != stage) continue;
    // The object aimed at for the step must be there, or be named so by a step.
    bool found = false;
    for (const TargetRow& target : target_rows()) {
      if (target.code != row.code) continue;
      for (auto n : target.names) {
        if (n.empty()) continue;
        found = found || scene().count_named(n) > 0;
        for (const auto& later : dry.renamed_to) found = found || later == n;
      }
    }
    if (!found)
      dry.problems.push_back("stage " + std::to_string(row.stage) + " step " +
                             std::to_string(row.step) + ": nothing to aim at for \"" + row.code +
                             "\"");
  }
  std::sort(dry.problems.begin(), dry.problems.end());
  dry.problems.erase(std::unique(dry.problems.begin(), dry.problems.end()), dry.problems.end());
  return dry.problems;
}

bool raycastescript::run_mission_step(const std::string& code) {
  for (const StepRow& row : kSteps) {
    if (code != row.code) continue;
    MissionStep step(*this, row.stage, row.step);
    row.effects(step);
    return true;
  }
  return false;
}

void raycastescript::trapfun() {
  play_sound(find("finishpoint"));
  run_mission_step(ph::Script::store().get_string(keys::trap));
}

}  // namespace game

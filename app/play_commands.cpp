/*
 * Scenario actions and queries that act on the player, the teacher and single objects of the
 * running scene. Two constant tables tie each command word to its handler and argument counts, and
 * add_play_commands hands both to a ScenarioRunner. A handler reports trouble by filling the
 * optional Failure and returning early, so the result of player_of or needed_object is checked
 * before it is used. goto, look, turn and jump run frames before they return; the other actions
 * leave that to later commands.
 */
#include "app/play_commands.hpp"

#include <cmath>

#include "app/number_words.hpp"
#include "app/player_placement.hpp"
#include "app/scenario_runner.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/input.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/first_person_controller.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "game/characters/teacher_ai.hpp"

namespace ph::app {
namespace {

using Args = ScenarioRunner::Args;
using Failure = ScenarioRunner::Failure;

// Null goes together with `fail` being set, both for no scene and for a scene without a player.
// turn and jump call it for this check alone.
FirstPersonController* player_of(Engine& engine, std::optional<Failure>& fail) {
  Scene* scene = engine.scene();
  auto* p = scene ? scene->find_component<FirstPersonController>() : nullptr;
  if (!p) fail = Failure{"the scene has no player"};
  return p;
}

// The designated object, which must be there: `command: no object "NAME"`.
SceneObject* needed_object(ScenarioRunner& r, const Word& des, const char* command,
                           std::optional<Failure>& fail) {
  // The lookup can fail by itself, and that message is kept; "no object" is said only when it
  // ended without a failure and without an object.
  SceneObject* o = r.object(des, fail);
  if (fail) return nullptr;
  if (!o) fail = Failure{std::string(command) + ": no object \"" + des.text + "\""};
  return o;
}

// Runs frames until at least one fixed step has run, so that the physics
// sees the player where a command put him.
void settle(ScenarioRunner& runner) {
  // A frame may be shorter than a fixed step: if the step were 0.02 s and frames 0.008 s, three
  // frames would do. The 1e-9 absorbs rounding in the summed time, and the limit of four frames
  // ends the wait when game time stands still.
  std::uint64_t start = runner.engine().time().frame_count();
  double t0 = runner.engine().time().time();
  do {
    runner.run_frames(1);
  } while (runner.engine().time().time() - t0 < Time::kFixedDelta - 1e-9 &&
           runner.engine().time().frame_count() - start < 4);
}

// "0" or "1" into `on`; false for anything else.
bool parse_switch(const Word& w, bool& on) {
  if (w.text != "0" && w.text != "1") return false;
  on = w.text == "1";
  return true;
}

void go_to(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  FirstPersonController* player = player_of(r.engine(), fail);
  if (!player) return;
  SceneObject* target = needed_object(r, a[0], "goto", fail);
  if (!target) return;
  std::string why;
  // The reach of 2 units is measured from the collider's surface to the player's feet or chest,
  // not from the object's centre.
  auto spot = find_placement(*r.engine().scene(), *player, *target, 2.0f, why);
  if (!spot) {
    fail = Failure{"goto " + a[0].text + ": " + why};
    return;
  }
  place_player(*player, *spot);
  settle(r);
}

void look(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  FirstPersonController* player = player_of(r.engine(), fail);
  if (!player) return;
  SceneObject* target = needed_object(r, a[0], "look", fail);
  if (!target) return;
  // The player keeps his place. Unlike goto this also works on an object without a collider,
  // because aim_point falls back on its position.
  player->look_at(aim_point(*target));
  settle(r);
}

void move(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  float x = 0, y = 0;
  // Each axis is bounded by itself, so the diagonal "1 1", about 1.41 long, is accepted.
  if (!parse_decimal(a[0].text, x) || !parse_decimal(a[1].text, y) || std::fabs(x) > 1 ||
      std::fabs(y) > 1) {
    fail = Failure{"move wants X Y, each from -1 to 1"};
    return;
  }
  r.engine().input().set_move({x, y});
}

void turn(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  float dx = 0, dy = 0;
  if (!parse_decimal(a[0].text, dx) || !parse_decimal(a[1].text, dy)) {
    fail = Failure{"turn wants DX DY in degrees"};
    return;
  }
  if (!player_of(r.engine(), fail)) return;
  r.engine().input().add_look({dx, dy});
  r.run_frames(1);
}

void jump(ScenarioRunner& r, const Args&, std::optional<Failure>& fail) {
  if (!player_of(r.engine(), fail)) return;
  r.engine().input().press_jump();
  r.run_frames(1);
}

void teacher(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  if (a[0].text != "off" && a[0].text != "on") {
    fail = Failure{"teacher wants off or on"};
    return;
  }
  // The flag means frozen, so the sense turns round: "off" sets it and "on" clears it.
  r.engine().set_flag(kTeacherFrozenFlag, a[0].text == "off");
}

void sneak(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  if (a[0].text != "off" && a[0].text != "on") {
    fail = Failure{"sneak wants on or off"};
    return;
  }
  r.engine().input().set_sneak(a[0].text == "on");
}

void setactive(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  SceneObject* o = needed_object(r, a[0], "setactive", fail);
  if (!o) return;
  bool on = false;
  if (!parse_switch(a[1], on)) {
    fail = Failure{"setactive wants 0 or 1"};
    return;
  }
  o->set_active(on);
}

void setenabled(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  // Calls the runner directly instead of needed_object, so a missing object and a missing
  // component end in the same message.
  SceneObject* o = r.object(a[0], fail);
  if (fail) return;
  Component* c = o ? o->get(a[1].text) : nullptr;
  if (!c) {
    fail = Failure{"setenabled: \"" + a[0].text + "\" has no " + a[1].text};
    return;
  }
  bool on = false;
  if (!parse_switch(a[2], on)) {
    fail = Failure{"setenabled wants 0 or 1"};
    return;
  }
  c->set_enabled(on);
}

QueryValue adcount(ScenarioRunner& r, const Args& a, std::optional<Failure>&) {
  return QueryValue::of_int(r.ads().count(a[0].text));
}

QueryValue teacher_state(ScenarioRunner& r, const Args&, std::optional<Failure>&) {
  Scene* s = r.engine().scene();
  TeacherAI* t = s ? s->find_component<TeacherAI>() : nullptr;
  // Without a scene or a teacher the answer is the missing value, which prints as "-" and can be
  // expected as such.
  return t ? QueryValue::of_word(t->state_name()) : QueryValue::none();
}

// The handlers index `a` without looking at its size, so they rely on these counts: setenabled
// reads up to a[2] and needs three.
constexpr ScenarioRunner::ActionRow kActions[] = {
    {"goto", 1, 1, go_to},  {"look", 1, 1, look},           {"move", 2, 2, move},
    {"turn", 2, 2, turn},   {"jump", 0, 0, jump},           {"teacher", 1, 1, teacher},
    {"sneak", 1, 1, sneak}, {"setactive", 2, 2, setactive}, {"setenabled", 3, 3, setenabled},
};

// "teacher" stands in both tables: the action with one argument freezes or frees him, the query
// with none reads his state.
constexpr ScenarioRunner::QueryRow kQueries[] = {
    {"adcount", 1, adcount},
    {"teacher", 0, teacher_state},
};

}  // namespace

void add_play_commands(ScenarioRunner& runner) {
  runner.add_actions(kActions);
  runner.add_queries(kQueries);
}

}  // namespace ph::app

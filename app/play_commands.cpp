#include "app/play_commands.hpp"

#include <charconv>
#include <cmath>

#include "app/player_placement.hpp"
#include "app/scenario_runner.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/input.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/first_person_controller.hpp"
#include "engine/platform/simulated_ads.hpp"

namespace ph::app {
namespace {

using Args = ScenarioRunner::Args;
using Failure = ScenarioRunner::Failure;

bool parse_float(const std::string& s, float& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out);
}

FirstPersonController* player_of(Engine& engine, std::optional<Failure>& fail) {
  Scene* scene = engine.scene();
  auto* p = scene ? scene->find_component<FirstPersonController>() : nullptr;
  if (!p) fail = Failure{"the scene has no player"};
  return p;
}

// Runs frames until at least one fixed step has run, so that the physics
// sees the player where a command put him.
void settle(ScenarioRunner& runner) {
  std::uint64_t start = runner.engine().time().frame_count();
  double t0 = runner.engine().time().time();
  do {
    runner.run_frames(1);
  } while (runner.engine().time().time() - t0 < Time::kFixedDelta - 1e-9 &&
           runner.engine().time().frame_count() - start < 4);
}

}  // namespace

void add_play_commands(ScenarioRunner& runner) {
  ScenarioRunner* r = &runner;

  runner.add_action("goto", 1, 1, [r](const Args& a, std::optional<Failure>& fail) {
    FirstPersonController* player = player_of(r->engine(), fail);
    if (!player) return;
    SceneObject* target = r->object(a[0], fail);
    if (fail) return;
    if (!target) {
      fail = Failure{"goto: no object \"" + a[0].text + "\""};
      return;
    }
    std::string why;
    auto spot = find_placement(*r->engine().scene(), *player, *target, 2.0f, why);
    if (!spot) {
      fail = Failure{"goto " + a[0].text + ": " + why};
      return;
    }
    place_player(*player, *spot);
    settle(*r);
  });

  runner.add_action("look", 1, 1, [r](const Args& a, std::optional<Failure>& fail) {
    FirstPersonController* player = player_of(r->engine(), fail);
    if (!player) return;
    SceneObject* target = r->object(a[0], fail);
    if (fail) return;
    if (!target) {
      fail = Failure{"look: no object \"" + a[0].text + "\""};
      return;
    }
    player->look_at(aim_point(*target));
    settle(*r);
  });

  runner.add_action("move", 2, 2, [r](const Args& a, std::optional<Failure>& fail) {
    float x = 0, y = 0;
    if (!parse_float(a[0].text, x) || !parse_float(a[1].text, y) || std::fabs(x) > 1 ||
        std::fabs(y) > 1) {
      fail = Failure{"move wants X Y, each from -1 to 1"};
      return;
    }
    r->engine().input().set_move({x, y});
  });

  runner.add_action("turn", 2, 2, [r](const Args& a, std::optional<Failure>& fail) {
    float dx = 0, dy = 0;
    if (!parse_float(a[0].text, dx) || !parse_float(a[1].text, dy)) {
      fail = Failure{"turn wants DX DY in degrees"};
      return;
    }
    if (!player_of(r->engine(), fail)) return;
    r->engine().input().add_look({dx, dy});
    r->run_frames(1);
  });

  runner.add_action("jump", 0, 0, [r](const Args&, std::optional<Failure>& fail) {
    if (!player_of(r->engine(), fail)) return;
    r->engine().input().press_jump();
    r->run_frames(1);
  });

  runner.add_action("teacher", 1, 1, [r](const Args& a, std::optional<Failure>& fail) {
    if (a[0].text != "off" && a[0].text != "on") {
      fail = Failure{"teacher wants off or on"};
      return;
    }
    r->engine().set_flag("teacher_frozen", a[0].text == "off");
  });

  runner.add_action("setactive", 2, 2, [r](const Args& a, std::optional<Failure>& fail) {
    SceneObject* o = r->object(a[0], fail);
    if (fail) return;
    if (!o) {
      fail = Failure{"setactive: no object \"" + a[0].text + "\""};
      return;
    }
    if (a[1].text != "0" && a[1].text != "1") {
      fail = Failure{"setactive wants 0 or 1"};
      return;
    }
    o->set_active(a[1].text == "1");
  });

  runner.add_action("setenabled", 3, 3, [r](const Args& a, std::optional<Failure>& fail) {
    SceneObject* o = r->object(a[0], fail);
    if (fail) return;
    Component* c = o ? o->get(a[1].text) : nullptr;
    if (!c) {
      fail = Failure{"setenabled: \"" + a[0].text + "\" has no " + a[1].text};
      return;
    }
    if (a[2].text != "0" && a[2].text != "1") {
      fail = Failure{"setenabled wants 0 or 1"};
      return;
    }
    c->set_enabled(a[2].text == "1");
  });

  runner.add_query("adcount", 1, [r](const Args& a, std::optional<Failure>&) {
    return QueryValue::of_int(r->engine().ads().count(a[0].text));
  });
}

}  // namespace ph::app

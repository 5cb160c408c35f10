// The runner's own actions: time, the store, the adverts, scenes and presses.
#include <cstdint>
#include <limits>

#include "app/number_words.hpp"
#include "app/scenario_runner.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"

namespace ph::app {
namespace {

using Args = ScenarioRunner::Args;
using Failure = ScenarioRunner::Failure;

// The range is tested only once the text has parsed: 2147483648 is a whole number but is refused
// here. Callers must use v only when this returns true.
bool parse_int32(const std::string& text, std::int64_t& v) {
  return parse_whole(text, v) && v >= std::numeric_limits<std::int32_t>::min() &&
         v <= std::numeric_limits<std::int32_t>::max();
}

// Loads the scene at once, not through the input queue, and then runs one frame in it. When
// loading fails no frame runs, and each loader error goes on its own indented line of the failure.
void scene(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  std::vector<std::string> errors;
  if (!r.engine().load_scene_now(a[0].text, &errors)) {
    std::string msg = "cannot load scene \"" + a[0].text + "\"";
    for (const auto& e : errors) msg += "\n  " + e;
    fail = Failure{msg};
    return;
  }
  r.run_frames(1);
}

void run(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  double s = 0;
  // Both ends are allowed. The message spells the upper limit out, so it has to change together
  // with kMaxRunSeconds.
  if (!parse_decimal(a[0].text, s) || s < 0 || s > ScenarioRunner::kMaxRunSeconds) {
    fail = Failure{"run wants a number of seconds from 0 to 86400, not \"" + a[0].text + "\""};
    return;
  }
  r.run_seconds(s);
}

void frames(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  std::int64_t n = 0;
  // Zero is accepted.
  if (!parse_whole(a[0].text, n) || n < 0 || n > ScenarioRunner::kMaxRunFrames) {
    fail = Failure{"frames wants a whole number from 0 to " +
                   std::to_string(ScenarioRunner::kMaxRunFrames) + ", not \"" + a[0].text + "\""};
    return;
  }
  r.run_frames(n);
}

void frametime(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  double s = 0;
  // Both limits are allowed values, and the message repeats them as plain text, so keep the two in
  // step.
  if (!parse_decimal(a[0].text, s) || s < ScenarioRunner::kMinFrameTime ||
      s > ScenarioRunner::kMaxFrameTime) {
    fail = Failure{"frametime wants seconds from 0.0001 to 1, not \"" + a[0].text + "\""};
    return;
  }
  r.set_frame_time(s);
}

void setint(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  std::int64_t v = 0;
  if (!parse_int32(a[1].text, v)) {
    fail = Failure{"setint wants a 32-bit whole number, not \"" + a[1].text + "\""};
    return;
  }
  // The range check above makes this cast lossless.
  r.engine().store().set_int(a[0].text, static_cast<std::int32_t>(v));
}

// Takes the text as it stands, so this action has no failure of its own.
void setstr(ScenarioRunner& r, const Args& a, std::optional<Failure>&) {
  r.engine().store().set_string(a[0].text, a[1].text);
}

void ads(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  auto mode = parse_ad_mode(a[0].text);
  if (!mode) {
    fail = Failure{"ads wants ready, none, fail or skip, not \"" + a[0].text + "\""};
    return;
  }
  r.ads().set_mode(*mode);
}

// The forced adverts (the pause video, the interstitials, the banner) on or
// off, as the desktop's setting has them; scenarios start with them on.
void forcedads(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  if (a[0].text != "on" && a[0].text != "off") {
    fail = Failure{"forcedads wants on or off, not \"" + a[0].text + "\""};
    return;
  }
  r.ads().set_forced(a[0].text == "on");
}

// A press of `b`, as the pointer gives it, in the next frame.
void click(ScenarioRunner& r, Button* b) {
  // The queued lambda keeps a bare pointer, so the button has to live until the frame started on
  // the next line takes its input. Queue first, then run: the other way round the click would wait
  // for a later frame.
  r.engine().queue_input([b] { b->click(); });
  r.run_press_frame();
}

void press(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  SceneObject* o = r.object(a[0], fail);
  // A bad designator fails the command, but a missing object, a missing button or one that cannot
  // be pressed does not. Those print "ignored" and run no frame, so game time stands still for
  // them.
  if (fail) return;
  Button* b = o ? o->get<Button>() : nullptr;
  if (!b || !b->pressable()) {
    r.out() << "press " << a[0].text << " ignored\n";
    return;
  }
  click(r, b);
}

// The first pressable button bound to the operation, with the argument if given.
Button* bound_button(Engine& engine, const std::string& type, const std::string& op,
                     std::optional<int> arg) {
  Scene* scene = engine.scene();
  if (!scene) return nullptr;
  // Scene order decides between several matches: the objects in turn, and the components of each
  // in turn. Buttons that cannot be pressed are passed over, so a later pressable one can still be
  // found.
  for (const auto& o : scene->objects()) {
    for (const auto& c : o->components()) {
      auto* b = dynamic_cast<Button*>(c.get());
      if (b && b->pressable() && b->bound_to(type, op, arg)) return b;
    }
  }
  return nullptr;
}

// Presses a button by what it does instead of by its name. The target is split at the first dot:
// "Shop.buy" looks for type "Shop" and operation "buy", while ".buy" and "Shop." are refused
// because one half is empty.
void tap(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  const std::string& target = a[0].text;
  auto dot = target.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) {
    fail = Failure{"tap wants Type.operation, not \"" + target + "\""};
    return;
  }
  // Stays empty when no number is given, which bound_button hands on to bound_to as "no argument",
  // distinct from a given 0.
  std::optional<int> arg;
  if (a.size() == 2) {
    std::int64_t v = 0;
    if (!parse_int32(a[1].text, v)) {
      fail = Failure{"tap wants a whole number, not \"" + a[1].text + "\""};
      return;
    }
    arg = static_cast<int>(v);
  }
  Button* found = bound_button(r.engine(), target.substr(0, dot), target.substr(dot + 1), arg);
  if (!found) {
    r.out() << "tap " << target << (arg ? " " + std::to_string(*arg) : "") << " ignored\n";
    return;
  }
  click(r, found);
}

// The two numbers are the fewest and the most words an action takes. The functions read a[0], and
// a[1] where two are required, without checking the size, so a minimum set too low would let them
// read past the end.
constexpr ScenarioRunner::ActionRow kActions[] = {
    {"scene", 1, 1, scene},   {"run", 1, 1, run},
    {"frames", 1, 1, frames}, {"frametime", 1, 1, frametime},
    {"setint", 2, 2, setint}, {"setstr", 2, 2, setstr},
    {"ads", 1, 1, ads},       {"press", 1, 1, press},
    {"tap", 1, 2, tap},       {"forcedads", 1, 1, forcedads},
};

}  // namespace

// The span points at an array with static storage, so it stays valid for the whole run.
std::span<const ScenarioRunner::ActionRow> core_actions() {
  return kActions;
}

}  // namespace ph::app

// The runner's input, time and chance commands: keys, mouse and clicks as a
// player gives them, objects put in place, the seed, the wall clock and the
// time scale, and the latched controls a recorded bot run replays.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>

#include "app/game_clock.hpp"
#include "app/number_words.hpp"
#include "app/scenario_runner.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/input.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/platform/desktop_controls.hpp"
#include "engine/ui/button.hpp"
#include "game/meta/settingspanel.hpp"
#include "game/services.hpp"

namespace ph::app {
namespace {

using Args = ScenarioRunner::Args;
using Failure = ScenarioRunner::Failure;

// Headless, the commands reach the same keyboard and mouse mapping as the
// window's, on a 1280x720 view.
struct HeadlessDevices {
  // Members are built in the order they are declared: input, controls, keys. The controls take the
  // input while being built, so it has to come first; the key bindings come last and are joined on
  // in the body. The controls then hold a pointer to a member, so the struct must stay where it
  // was built.
  HeadlessDevices(Engine& engine, SimulatedAds& ads)
      : input(engine, ads, game::pointer_controls()), controls(engine, ads, input), keys(engine) {
    controls.set_bindings_host(&keys);
  }
  PointerInput input;
  DesktopControls controls;
  game::StoredKeyBindings keys;
};

// Builds the devices and hooks them into the runner: an update before each frame, the source of
// the focused button, and the sink for device events. Other callers come here only while no sink
// is set, which keeps one set of devices in use for the whole run.
void use_headless_devices(ScenarioRunner& r, float sensitivity, bool invert_y) {
  auto devices = std::make_shared<HeadlessDevices>(r.engine(), r.ads());
  devices->input.look_sensitivity = sensitivity;
  devices->input.invert_y = invert_y;
  DesktopControls* c = &devices->controls;
  // The callbacks below hold only the bare pointer `c`. The runner's share in the devices is what
  // keeps that pointer valid after this function returns.
  r.keep(devices);
  r.before_each_frame([c] { c->update(); });
  r.set_focus_source([c] { return c->focused_button(); });
  r.set_device_sink([c](const DeviceEvent& d) {
    switch (d.kind) {
      case DeviceEvent::Kind::key:
        c->key(d.key, d.down);
        break;
      case DeviceEvent::Kind::motion:
        c->mouse_motion(d.x, d.y);
        break;
      case DeviceEvent::Kind::button: {
        MouseButton b = d.right ? MouseButton::right : MouseButton::left;
        // A phase that is neither up nor down passes both tests and gives a press followed by a
        // release at the same spot. Down alone passes only the first, up alone only the second.
        if (d.phase != DeviceEvent::Phase::up) c->mouse_button(b, true, d.x, d.y);
        if (d.phase != DeviceEvent::Phase::down) c->mouse_button(b, false, d.x, d.y);
        break;
      }
      case DeviceEvent::Kind::focus_lost:
        c->focus_lost();
        break;
    }
  });
}

void deliver(ScenarioRunner& r, const DeviceEvent& e) {
  // The devices are made for the first event that needs them. A sink that is already set is used
  // as it is.
  if (!r.device_sink()) use_headless_devices(r, 1.0f, false);
  r.device_sink()(e);
}

// Pixels; a window rounds them to its own whole pixels.
bool pixels(const Word& w, float& out) {
  // Positive and negative values are both allowed, up to and including 100000 either way.
  return parse_decimal(w.text, out) && std::fabs(out) <= 100000;
}

void key(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  DeviceEvent e;
  e.kind = DeviceEvent::Kind::key;
  // The event carries the canonical name and not the word as typed, so that different spellings
  // reach the controls as one key. Both words are checked before deliver, so a bad command sets up
  // no devices.
  auto name = canonical_key_name(a[0].text);
  if (!name) {
    fail = Failure{"key: unknown key \"" + a[0].text + "\"; the keys are " + known_key_names()};
    return;
  }
  if (a[1].text != "down" && a[1].text != "up") {
    fail = Failure{"key wants down or up, not \"" + a[1].text + "\""};
    return;
  }
  e.key = *name;
  e.down = a[1].text == "down";
  deliver(r, e);
}

void mouse(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  DeviceEvent e;
  e.kind = DeviceEvent::Kind::motion;
  // These are passed on as a movement, not as a place in the view as in `click`.
  if (!pixels(a[0], e.x) || !pixels(a[1], e.y)) {
    fail = Failure{"mouse wants DX DY in pixels"};
    return;
  }
  deliver(r, e);
}

// click X Y [right] [down|up]
void click(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  DeviceEvent e;
  e.kind = DeviceEvent::Kind::button;
  if (!pixels(a[0], e.x) || !pixels(a[1], e.y)) {
    fail = Failure{"click wants X Y in pixels of a 1280x720 view"};
    return;
  }
  // "right" counts only as the third word and "down" or "up" only as the last. "click 10 20 right
  // down" passes: right at i = 2, down at i = 3 of 4 words. "click 10 20 down right" fails at i =
  // 2, because down is not last there.
  for (std::size_t i = 2; i < a.size(); ++i) {
    const std::string& w = a[i].text;
    if (w == "right" && i == 2) {
      e.right = true;
    } else if ((w == "down" || w == "up") && i + 1 == a.size()) {
      e.phase = w == "down" ? DeviceEvent::Phase::down : DeviceEvent::Phase::up;
    } else {
      fail = Failure{"click wants X Y, then right, then down or up, not \"" + w + "\""};
      return;
    }
  }
  deliver(r, e);
}

// focus lost: the window loses the keyboard, as when another window is picked.
void focus(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  if (a[0].text != "lost") {
    fail = Failure{"focus wants lost, not \"" + a[0].text + "\""};
    return;
  }
  DeviceEvent e;
  e.kind = DeviceEvent::Kind::focus_lost;
  deliver(r, e);
}

bool parse_float(const Word& w, float& out) {
  return parse_decimal(w.text, out);
}

void place(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  SceneObject* o = r.object(a[0], fail);
  if (fail) return;
  if (!o) {
    fail = Failure{"place: no object \"" + a[0].text + "\""};
    return;
  }
  Vec3 p;
  float yaw = 0;
  // All the numbers are read before anything moves, so a bad one leaves the object where it was.
  if (!parse_float(a[1], p.x) || !parse_float(a[2], p.y) || !parse_float(a[3], p.z) ||
      (a.size() == 5 && !parse_float(a[4], yaw))) {
    fail = Failure{"place wants X Y Z and a yaw in degrees"};
    return;
  }
  o->set_position(p);
  // Replaces the whole rotation with a turn about the Y axis, so any earlier tilt is lost. Without
  // a yaw word the rotation is left alone.
  if (a.size() == 5) o->set_rotation(Quat::axis_angle({0, 1, 0}, yaw));
  // The body follows at the next physics step, at rest, so it stays put.
  if (auto* rb = o->get<Rigidbody>()) rb->put_to_rest();
}

void seed(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  // An unsigned 32-bit number holds exactly the range that the message names.
  std::uint32_t n = 0;
  if (!parse_whole(a[0].text, n)) {
    fail = Failure{"seed wants a whole number from 0 to 4294967295, not \"" + a[0].text + "\""};
    return;
  }
  r.engine().seed(n);
}

void clock(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  // A bad time after `set` gets a message of its own. Any other mistake, such as an unknown word
  // or an unreadable number of seconds, falls through to the general message at the end.
  if (a[0].text == "set" && a.size() == 2) {
    auto at = parse_utc(a[1].text);
    if (!at) {
      fail = Failure{"clock set wants a UTC time such as 2027-01-05T10:00:00Z, not \"" + a[1].text +
                     "\""};
      return;
    }
    set_game_clock(r.engine(), *at);
    return;
  }
  double s = 0;
  if (a[0].text == "advance" && a.size() == 2 && parse_decimal(a[1].text, s) &&
      std::fabs(s) < 1e10) {
    auto by = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(s));
    // Counts from the engine's present wall clock, so repeated advances add up, and a negative
    // number moves back: -3600 is one hour earlier.
    set_game_clock(r.engine(), r.engine().wall_clock_now() + by);
    return;
  }
  fail = Failure{"clock wants set 2027-01-05T10:00:00Z or advance SECONDS"};
}

void timescale(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  double v = 0;
  // Zero is allowed; only negative numbers are refused.
  if (!parse_decimal(a[0].text, v) || v < 0) {
    fail = Failure{"timescale wants a number from 0 up, not \"" + a[0].text + "\""};
    return;
  }
  r.engine().time().set_time_scale(v);
}

// The controls as the next frame latches them, without running it: what a
// recorded bot run is made of.
void input(ScenarioRunner& r, const Args& a, std::optional<Failure>& fail) {
  const std::string& what = a[0].text;
  Input& in = r.engine().input();
  // The word count is part of each test, so "jump" with an extra word, or "look" with one number
  // missing, ends at the message at the bottom.
  if (what == "jump" && a.size() == 1) {
    in.press_jump();
    return;
  }
  float x = 0, y = 0;
  if (what == "look" && a.size() == 3 && parse_float(a[1], x) && parse_float(a[2], y)) {
    in.add_look({x, y});
    return;
  }
  // Differs from the `press` action in three ways: no frame is run, so the click stays queued
  // until a later command runs one; an object without a button is a failure; and pressable() is
  // not asked here.
  if (what == "press" && a.size() == 2) {
    SceneObject* o = r.object(a[1], fail);
    if (fail) return;
    Button* b = o ? o->get<Button>() : nullptr;
    if (!b) {
      fail = Failure{"input press: \"" + a[1].text + "\" has no button"};
      return;
    }
    r.engine().queue_input([b] { b->click(); });
    return;
  }
  fail = Failure{"input wants look DX DY, jump or press DES"};
}

// Fewest and most words for each action. The fourth word of `click` is its phase after "right",
// and the fifth of `place` is the optional yaw.
constexpr ScenarioRunner::ActionRow kActions[] = {
    {"key", 2, 2, key},     {"mouse", 2, 2, mouse},         {"click", 2, 4, click},
    {"focus", 1, 1, focus}, {"place", 4, 5, place},         {"seed", 1, 1, seed},
    {"clock", 2, 2, clock}, {"timescale", 1, 1, timescale}, {"input", 1, 3, input},
};

QueryValue wallclock(ScenarioRunner& r, const Args&, std::optional<Failure>&) {
  // Reads the engine's clock and not the system's, so it shows what the `clock` action has set.
  return QueryValue::of_word(format_utc(r.engine().wall_clock_now()));
}

QueryValue seedq(ScenarioRunner& r, const Args&, std::optional<Failure>&) {
  return QueryValue::of_int(r.engine().last_seed());
}

// The button the focus highlight is on, `-` while none shows.
QueryValue focusq(ScenarioRunner& r, const Args&, std::optional<Failure>&) {
  // The focus source comes with the devices, so asking before any input command has to set them up
  // first. With a sink but no focus source the answer is "-".
  if (!r.device_sink()) use_headless_devices(r, 1.0f, false);
  const SceneObject* o = r.focus_source() ? r.focus_source()() : nullptr;
  return QueryValue::of_word(o ? o->name() : "-");
}

// These names are also actions: `clock set` changes what the `clock` query shows. The two kinds
// sit in separate tables, so the names do not clash.
constexpr ScenarioRunner::QueryRow kQueries[] = {
    {"clock", 0, wallclock},
    {"focus", 0, focusq},
    {"seed", 0, seedq},
};

}  // namespace

// Belongs before the first input command or `focus` query. The devices made here set the sink, so
// deliver then finds it and does not build a default set in its place.
void set_headless_look(ScenarioRunner& runner, float sensitivity, bool invert_y) {
  // The defaults wait for the first command, as the controls are not needed before.
  if (sensitivity != 1.0f || invert_y) use_headless_devices(runner, sensitivity, invert_y);
}

std::span<const ScenarioRunner::ActionRow> input_actions() {
  return kActions;
}

std::span<const ScenarioRunner::QueryRow> input_queries() {
  return kQueries;
}

}  // namespace ph::app

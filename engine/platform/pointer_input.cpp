/*
 * Turns pointer, key and controller events into moves, looks, jumps, sneaking and button clicks.
 * Events update the held touches, key bits and pad vector; push_stick() and push_sneak() then work
 * out the combined state and send it on only when it changed. Looks and jumps go straight to the
 * input, while button clicks are queued with the engine. Held touches point into one scene, so
 * sync_scene() must drop them after a scene change before their controls are read. update() must
 * run before each engine frame, as it also takes the role from touches whose control is gone.
 */
#include "engine/platform/pointer_input.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/engine.hpp"
#include "engine/core/input.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"

namespace ph {
namespace {

// W is enumerator 0 and gives 1, Ctrl is 13 and gives 8192; the 32-bit mask has room for 32 keys
// at most.
std::uint32_t bit(Key key) {
  return 1u << static_cast<unsigned>(key);
}

// Keeps the direction and shortens only what is longer than 1: (1, 1) becomes about (0.71, 0.71),
// so a diagonal is no faster, while a half push stays a half push.
Vec2 clamp_unit(Vec2 v) {
  float len = std::hypot(v.x, v.y);
  return len > 1 ? v * (1 / len) : v;
}

}  // namespace

// The 1280 by 720 layout only serves until set_window_size() is called. Taking the generation here
// keeps a scene that is already loaded from counting as a change.
PointerInput::PointerInput(Engine& engine, SimulatedAds& ads, PointerControls controls)
    : engine_(engine),
      ads_(ads),
      controls_(std::move(controls)),
      layout_(1280, 720),
      generation_(engine.scene_generation()) {}

void PointerInput::set_window_size(int width, int height) {
  layout_ = UiLayout(width, height);
}

void PointerInput::sync_scene() {
  // Held controls point into the scene; a new scene lets go of them unread.
  if (engine_.scene_generation() == generation_) return;
  generation_ = engine_.scene_generation();
  // Only touches hold scene pointers. keys_ and pad_ stay, so a key held through the change still
  // counts in the new scene.
  touches_.clear();
}

const SceneObject* PointerInput::control(const std::string& name) const {
  Scene* scene = engine_.scene();
  if (!scene || name.empty()) return nullptr;
  const SceneObject* o = scene->find(name);
  return o && ui_visible(*o) ? o : nullptr;
}

namespace {

// A button not yet pressable counts too: the objective panel's OK waits.
bool holds_button(const SceneObject& o) {
  if (o.active_in_scene() && o.get<Button>()) return true;
  for (const SceneObject* c : o.children())
    if (holds_button(*c)) return true;
  return false;
}

}  // namespace

// Play is off if a named play view is hidden, or if a visible direct child of the panels canvas
// has an active button anywhere below it. A panel without a button leaves play on, as does a
// missing or hidden canvas.
bool PointerInput::play_view_shown() const {
  if (!controls_.play_view.empty() && !shown(controls_.play_view)) return false;
  const SceneObject* panels = control(controls_.panels);
  if (!panels) return true;
  for (const SceneObject* p : panels->children())
    if (ui_visible(*p) && holds_button(*p)) return false;
  return true;
}

bool PointerInput::touch_controls_shown() const {
  return play_control(controls_.stick) != nullptr;
}

void PointerInput::click(const SceneObject& element) {
  Button* button = element.get<Button>();
  if (!button) return;
  Engine& engine = engine_;
  std::uint64_t generation = engine.scene_generation();
  // Checked again when it runs: an earlier press this frame may hide it.
  engine.queue_input([&engine, button, generation] {
    // The generation is compared first because the button pointer belongs to the old scene and
    // must not be read once that scene is replaced.
    if (engine.scene_generation() == generation && button->pressable()) button->click();
  });
}

void PointerInput::pointer_down(int id, float x, float y) {
  sync_scene();
  if (captured_ && id == kMouse) return;
  touches_.erase(id);
  // The touch is recorded before anything is hit, with Role::none, so a press on a button or an
  // advert is tracked but drives nothing.
  Touch& touch = touches_[id];
  touch.x0 = touch.x = x;
  touch.y0 = touch.y = y;

  SimulatedAds& ads = ads_;
  if (!ads.overlay().empty()) {
    // A full-screen advert takes every press; only its close button acts.
    if (ad_close_button_rect(layout_).contains(x, y)) ads.close_overlay();
    return;
  }
  Scene* scene = engine_.scene();
  if (!scene) return;
  if (Button* b = layout_.hit_test(*scene, x, y)) {
    click(b->object());
    return;
  }

  const SceneObject* stick = play_control(controls_.stick);
  const SceneObject* look = play_control(controls_.look);
  const SceneObject* jump = play_control(controls_.jump);
  const SceneObject* sneak = play_control(controls_.sneak);
  // Climbs from the hit object to the control that contains it, so a press on a child of the stick
  // counts as the stick.
  auto control_of = [&](const SceneObject* o) -> const SceneObject* {
    for (; o; o = o->parent())
      if (o == stick || o == look || o == jump || (sneak && o == sneak)) return o;
    return nullptr;
  };
  // The look area is drawn clear, so it takes presses by name.
  const SceneObject* top = layout_.element_at(
      *scene, x, y, [&](const SceneObject& o) { return control_of(&o) != nullptr; });
  const SceneObject* hit = control_of(top);
  if (!hit) return;
  if (hit == jump) {
    // A jump is a single event, so this touch keeps Role::none.
    engine_.input().press_jump();
  } else if (sneak && hit == sneak) {
    touch.role = Role::sneak;
    touch.control = sneak;
    push_sneak();
  } else if (hit == stick) {
    // The new touch is already in the map but has no role yet, so it does not find itself. A
    // second finger on a held stick gets no role.
    bool stick_held = std::any_of(touches_.begin(), touches_.end(),
                                  [](const auto& t) { return t.second.role == Role::stick; });
    if (stick_held) return;
    touch.role = Role::stick;
    touch.control = stick;
    // Half the stick's width is a full push: on a stick 200 pixels wide, a drag of 50 gives 0.5.
    // The minimum of 1 keeps stick() from dividing by zero.
    touch.radius = std::max(layout_.rect_of(*stick).w / 2, 1.0f);
  } else {
    touch.role = Role::look;
    touch.control = look;
  }
}

void PointerInput::pointer_move(int id, float x, float y) {
  sync_scene();
  auto it = touches_.find(id);
  // A mouse moving with no button down has no entry and is ignored here.
  if (it == touches_.end()) return;
  Touch& touch = it->second;
  float dx = x - touch.x;
  float dy = y - touch.y;
  touch.x = x;
  touch.y = y;
  if (touch.role == Role::look) {
    // With the default settings a drag of 40 pixels turns the view 10 degrees.
    float k = touch_degrees_per_pixel * look_sensitivity;
    // Window y grows downwards; looking up is positive.
    engine_.input().add_look({dx * k, (invert_y ? dy : -dy) * k});
  } else if (touch.role == Role::stick) {
    push_stick();
  }
}

void PointerInput::pointer_up(int id, float x, float y) {
  // The release goes through a move first, so the last stretch of a look drag still turns the
  // view.
  pointer_move(id, x, y);
  touches_.erase(id);
  push_stick();
  push_sneak();
}

void PointerInput::release_all() {
  touches_.clear();
  keys_ = 0;
  pad_ = {};
  // Clearing the state is not enough: the input keeps the last move and sneak it was given until
  // these send the change.
  push_stick();
  push_sneak();
}

void PointerInput::key_down(Key key) {
  if (keys_ & bit(key)) return;
  // Recorded even under an advert, so a movement key still held when the overlay closes takes
  // effect at the next update().
  keys_ |= bit(key);
  sync_scene();
  SimulatedAds& ads = ads_;
  if (!ads.overlay().empty()) {
    if (key == Key::Escape) ads.close_overlay();
    return;
  }
  switch (key) {
    case Key::Space:
      if (play_control(controls_.jump)) engine_.input().press_jump();
      break;
    case Key::E:
      press_named(controls_.e_button);
      break;
    case Key::F:
      press_named(controls_.f_button);
      break;
    case Key::Escape:
      // The pause button still shows behind the pause panel: resume first.
      if (!press_bound(controls_.resume_operation)) pause();
      break;
    case Key::C:
    case Key::Ctrl:
      push_sneak();
      break;
    default:
      push_stick();
      break;
  }
}

// No sync_scene() is needed here, as both pushes compare the generation themselves and give rest
// for a stale one.
void PointerInput::key_up(Key key) {
  keys_ &= ~bit(key);
  push_stick();
  push_sneak();
}

void PointerInput::press_named(const std::string& name) {
  Scene* scene = engine_.scene();
  const SceneObject* o = scene && !name.empty() ? scene->find(name) : nullptr;
  const Button* b = o ? o->get<Button>() : nullptr;
  if (b && b->pressable()) click(*o);
}

bool PointerInput::pause() {
  return press_bound(controls_.escape_operation);
}

// Queues a click on the first pressable match in the scene's object order. True means the click
// was queued, not that it has run.
bool PointerInput::press_bound(const std::string& operation) {
  Scene* scene = engine_.scene();
  if (!scene || operation.empty()) return false;
  for (const auto& o : scene->objects()) {
    const Button* b = o->get<Button>();
    if (b && b->pressable() && b->bound_to(controls_.escape_script, operation)) {
      click(*o);
      return true;
    }
  }
  return false;
}

void PointerInput::set_captured(bool on) {
  captured_ = on;
  // A drag the mouse had going ends where the cursor disappears.
  if (on) touches_.erase(kMouse);
  push_stick();
}

void PointerInput::mouse_motion(float dx, float dy) {
  if (!captured_ || !ads_.overlay().empty()) return;
  float k = mouse_degrees_per_pixel * look_sensitivity;
  engine_.input().add_look({dx * k, (invert_y ? dy : -dy) * k});
}

// The vector is kept even out of play, where stick() leaves it out, so a stick still held acts
// once play is on.
void PointerInput::set_pad_stick(Vec2 v) {
  pad_ = clamp_unit(v);
  push_stick();
}

void PointerInput::pad_look(Vec2 d) {
  if (!touch_controls_shown() || !ads_.overlay().empty() || (d.x == 0 && d.y == 0)) return;
  // The turn is already in degrees with up positive, so there is no per-pixel factor and the sign
  // of y is the reverse of that for drags.
  engine_.input().add_look({d.x * look_sensitivity, (invert_y ? -d.y : d.y) * look_sensitivity});
}

void PointerInput::update() {
  sync_scene();
  bool covered = !ads_.overlay().empty();
  for (auto& [id, touch] : touches_) {
    if (touch.role == Role::none) continue;
    // The entry stays without its role, so a finger still down does not take the control up again
    // when it reappears; it has to press anew.
    if (covered || !ui_visible(*touch.control) || !play_view_shown()) touch.role = Role::none;
  }
  push_stick();
  push_sneak();
}

// Opposite keys cancel out, and W with Up counts once. W and D together give (1, 1), shortened to
// about (0.71, 0.71).
Vec2 PointerInput::keyboard_stick() const {
  auto held = [this](Key a, Key b) { return (keys_ & (bit(a) | bit(b))) != 0; };
  Vec2 v{static_cast<float>(held(Key::D, Key::Right)) - static_cast<float>(held(Key::A, Key::Left)),
         static_cast<float>(held(Key::W, Key::Up)) - static_cast<float>(held(Key::S, Key::Down))};
  return clamp_unit(v);
}

Vec2 PointerInput::stick() const {
  if (engine_.scene_generation() != generation_ || !ads_.overlay().empty()) return {};
  Vec2 touch{};
  for (const auto& [id, t] : touches_) {
    if (t.role != Role::stick) continue;
    touch = clamp_unit({(t.x - t.x0) / t.radius, (t.y0 - t.y) / t.radius});
  }
  bool play = touch_controls_shown();
  Vec2 keys = play ? keyboard_stick() : Vec2{};
  Vec2 pad = play ? pad_ : Vec2{};
  auto larger = [](float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; };
  // Each axis takes the strongest source with its sign. A touch of (0.5, 0) with W held gives
  // (0.5, 1), shortened to about (0.45, 0.89).
  return clamp_unit(
      {larger(larger(touch.x, keys.x), pad.x), larger(larger(touch.y, keys.y), pad.y)});
}

std::optional<PointerInput::StickTouch> PointerInput::stick_touch() const {
  if (engine_.scene_generation() != generation_) return std::nullopt;
  for (const auto& [id, t] : touches_)
    if (t.role == Role::stick) return StickTouch{t.x0, t.y0, t.x, t.y, t.radius};
  return std::nullopt;
}

void PointerInput::push_stick() {
  // Only changes go to the input, so an idle mouse does not fight the other
  // feeders (scenarios, the bot).
  Vec2 now = stick();
  // sent_ starts empty, so the first call sends even a resting stick.
  if (sent_ && *sent_ == now) return;
  sent_ = now;
  engine_.input().set_move(now);
}

void PointerInput::push_sneak() {
  bool held = std::any_of(touches_.begin(), touches_.end(),
                          [](const auto& t) { return t.second.role == Role::sneak; });
  bool keys = (keys_ & (bit(Key::C) | bit(Key::Ctrl))) != 0;
  // The keys stand in for the button: only while it shows (or, with no
  // button named, while the stick shows).
  bool shows = controls_.sneak.empty() ? shown(controls_.stick) : shown(controls_.sneak);
  // A held touch needs no visibility check here, because update() takes its role away once the
  // button hides.
  bool now = engine_.scene_generation() == generation_ && ads_.overlay().empty() &&
             (held || (keys && shows));
  if (sneak_sent_ == now) return;
  sneak_sent_ = now;
  engine_.input().set_sneak(now);
}

}  // namespace ph

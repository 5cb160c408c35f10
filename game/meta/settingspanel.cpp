/*
 * Shows the settings and key bindings as rows of text and changes them through the store. Each
 * change reads the stored values, alters one, writes them back and redraws with show_values, so
 * the panel keeps no copy of its own. Choosing a key takes two steps: choose_key notes the row in
 * choosing_, and later key_chosen or cancel_choice ends the wait. StoredKeyBindings is the link
 * from the engine's side: it reads the bindings from the store and passes a pressed key to the
 * panel that waits for one. The last functions turn bindings into help text.
 */
#include "game/meta/settingspanel.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene_files/type_builder.hpp"
#include "engine/ui/text_label.hpp"
#include "game/common/object_ops.hpp"
#include "game/state/settings.hpp"

namespace game {

PH_DESCRIBE_TYPE(settingspanel) {
  t.field("panel", &settingspanel::panel);
  t.field("back", &settingspanel::back);
  t.field("rows", &settingspanel::rows);
  t.op("open", &settingspanel::open);
  t.op("close", &settingspanel::close);
  t.op("step", &settingspanel::step);
  t.op("reset", &settingspanel::reset);
  t.field("key_rows", &settingspanel::key_rows);
  t.field("key_note", &settingspanel::key_note);
  t.op("choose_key", &settingspanel::choose_key);
  t.op("reset_keys", &settingspanel::reset_keys);
}

namespace {

// The next of `steps` after `now` (the first if `now` is the last or none).
int next_of(int now, std::initializer_list<int> steps) {
  for (int v : steps)
    if (v > now) return v;
  return *steps.begin();
}

const char* on_off(bool b) {
  return b ? "on" : "off";
}

}  // namespace

// Row numbers here must match the cases in step, or a button would change a different setting from
// the one its label shows. An unknown row gives an empty text.
std::string settingspanel::row_text(const Settings& s, int row) {
  char text[64];
  static constexpr std::array<const char*, 3> kDifficulty{"easy", "normal", "hard"};
  switch (row) {
    case 0:
      // The sensitivity is stored in hundredths: 150 is shown as 1.50.
      std::snprintf(text, sizeof text, "Look sensitivity: %.2f", s.look / 100.0);
      break;
    case 1:
      std::snprintf(text, sizeof text, "Invert Y: %s", on_off(s.invert_y));
      break;
    case 2:
      std::snprintf(text, sizeof text, "Field of view: %d", s.fov);
      break;
    case 3:
      std::snprintf(text, sizeof text, "Master volume: %d%%", s.master);
      break;
    case 4:
      std::snprintf(text, sizeof text, "Music volume: %d%%", s.music);
      break;
    case 5:
      std::snprintf(text, sizeof text, "Effects volume: %d%%", s.effects);
      break;
    case 6:
      std::snprintf(text, sizeof text, "Fullscreen: %s", on_off(s.fullscreen));
      break;
    case 7:
      std::snprintf(text, sizeof text, "Captions: %s", on_off(s.captions));
      break;
    case 8:
      // The clamp keeps a value outside 0 to 2 from reading past the three names.
      std::snprintf(text, sizeof text, "Difficulty: %s",
                    kDifficulty[static_cast<std::size_t>(std::clamp(s.difficulty, 0, 2))]);
      break;
    case 9:
      std::snprintf(text, sizeof text, "Practice: %s", on_off(s.practice));
      break;
    case 10:
      std::snprintf(text, sizeof text, "Simulated adverts: %s", on_off(s.simulated_ads));
      break;
    default:
      return "";
  }
  return text;
}

std::string settingspanel::key_row_text(const ph::KeyBindings& b, ph::DesktopAction a) {
  return std::string(ph::action_title(a)) + ": " + b.key(a);
}

void settingspanel::open() {
  // Cleared before show_values, which would otherwise draw a row as still waiting for a key.
  choosing_ = -1;
  say("");
  show_values();
  set_active(back, false);
  set_active(panel, true);
}

void settingspanel::close() {
  // Closing drops a choice in progress, so a key pressed later is not taken as a binding.
  choosing_ = -1;
  set_active(panel, false);
  set_active(back, true);
}

void settingspanel::step(int row) {
  // The whole set is read and written back, so the settings that this row does not touch keep
  // their stored values.
  Settings s = read_settings(store());
  switch (row) {
    case 0:
      s.look = next_of(s.look, {25, 50, 75, 100, 150, 200, 300, 500});
      break;
    case 1:
      s.invert_y = !s.invert_y;
      break;
    case 2:
      s.fov = next_of(s.fov, {50, 60, 70, 80, 90, 100});
      break;
    case 3:
      s.master = next_of(s.master, {0, 25, 50, 75, 100});
      break;
    case 4:
      s.music = next_of(s.music, {0, 25, 50, 75, 100});
      break;
    case 5:
      s.effects = next_of(s.effects, {0, 25, 50, 75, 100});
      break;
    case 6:
      s.fullscreen = !s.fullscreen;
      break;
    case 7:
      s.captions = !s.captions;
      break;
    case 8:
      // Goes round the three levels: 0, 1, 2 and then 0 again.
      s.difficulty = (s.difficulty + 1) % 3;
      break;
    case 9:
      s.practice = !s.practice;
      break;
    case 10:
      s.simulated_ads = !s.simulated_ads;
      break;
    default:
      // An unknown row leaves before the write, so the store is not touched.
      return;
  }
  write_settings(store(), s);
  show_values();
}

// Writes the default settings; the key bindings are stored apart and have reset_keys for that.
void settingspanel::reset() {
  write_settings(store(), Settings{});
  show_values();
}

void settingspanel::choose_key(int row) {
  // choosing_ is later used as an index into kAllDesktopActions without another test, so a bad row
  // has to be turned away here.
  if (row < 0 || row >= static_cast<int>(ph::kDesktopActions)) return;
  choosing_ = row;
  show_values();
  say("Press a key for " +
      std::string(ph::action_title(ph::kAllDesktopActions[static_cast<std::size_t>(row)])) +
      " (Escape backs out)");
}

// Does nothing unless a row is waiting. The row is copied out and choosing_ cleared before the
// redraw, so the label shows a key again instead of the prompt. The note shows whatever text
// rebind_key returns.
void settingspanel::key_chosen(const std::string& name) {
  if (choosing_ < 0) return;
  auto action = ph::kAllDesktopActions[static_cast<std::size_t>(choosing_)];
  choosing_ = -1;
  say(rebind_key(store(), action, name));
  show_values();
}

// Ends the wait without writing to the store, so the redraw brings back the key the action had.
void settingspanel::cancel_choice() {
  if (choosing_ < 0) return;
  auto action = ph::kAllDesktopActions[static_cast<std::size_t>(choosing_)];
  choosing_ = -1;
  say(std::string(ph::action_title(action)) + " keeps its key");
  show_values();
}

void settingspanel::reset_keys() {
  choosing_ = -1;
  write_key_bindings(store(), ph::KeyBindings::defaults());
  say("Every key is back to its default");
  show_values();
}

void settingspanel::say(const std::string& text) {
  if (!key_note) return;
  if (auto* label = key_note->get<ph::TextLabel>()) label->text = text;
}

// A row's place in its list decides what it shows: key_rows follow the order of
// kAllDesktopActions, and rows follow the numbers in row_text. A missing row is skipped but still
// counts, so the ones after it keep their meaning.
void settingspanel::show_values() {
  const ph::KeyBindings b = read_key_bindings(store());
  for (std::size_t i = 0; i < key_rows.size() && i < ph::kDesktopActions; ++i) {
    ph::SceneObject* row = key_rows[i];
    // The label sits on the row's first child, and front() on an empty list would be undefined.
    if (!row || row->children().empty()) continue;
    auto* label = row->children().front()->get<ph::TextLabel>();
    if (!label) continue;
    ph::DesktopAction a = ph::kAllDesktopActions[i];
    label->text = static_cast<int>(i) == choosing_
                      ? std::string(ph::action_title(a)) + ": press a key"
                      : key_row_text(b, a);
  }
  Settings s = read_settings(store());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ph::SceneObject* row = rows[i];
    if (!row || row->children().empty()) continue;
    if (auto* label = row->children().front()->get<ph::TextLabel>())
      label->text = row_text(s, static_cast<int>(i));
  }
}

namespace {

// Shortens the name for display; the bindings themselves keep "Escape".
std::string shown(const std::string& key) {
  return key == "Escape" ? "Esc" : key;
}

}  // namespace

std::string desktop_help(const ph::KeyBindings& b) {
  using A = ph::DesktopAction;
  std::string walk;
  bool letters = true;
  // Four one-character keys are run together, as in "WASD". If any name is longer, all four get
  // slashes: with forward on "Up" the text is "Up/A/S/D".
  for (A a : {A::forward, A::left, A::back, A::right}) letters = letters && b.key(a).size() == 1;
  for (A a : {A::forward, A::left, A::back, A::right})
    walk += (walk.empty() || letters ? "" : "/") + b.key(a);
  // Escape pauses whatever key Pause has.
  std::string pause = shown(b.key(A::pause));
  // Without this test, a pause key of Escape would read "Esc/Esc".
  if (pause != "Esc") pause += "/Esc";
  return "Mouse: look   Click/" + shown(b.key(A::use)) + ": use   Right click/" +
         shown(b.key(A::open)) + ": open   " + walk + ": walk   " + shown(b.key(A::jump)) +
         ": jump   " + pause + ": pause";
}

// Finds the action whose default key is the given hint and returns the key it has now. If jump's
// default is "Space" and it was moved to "J", the hint "Space" becomes "J". Both sides use the
// short form, so "Esc" matches too, and a hint that is no action's default comes back unchanged.
std::string key_hint(const ph::KeyBindings& b, std::string_view default_hint) {
  const ph::KeyBindings defaults = ph::KeyBindings::defaults();
  for (ph::DesktopAction a : ph::kAllDesktopActions)
    if (shown(defaults.key(a)) == default_hint) return shown(b.key(a));
  return std::string(default_hint);
}

ph::KeyBindings StoredKeyBindings::bindings() {
  std::vector<std::string> bad;
  ph::KeyBindings b = read_key_bindings(engine_.store(), &bad);
  // told_ remembers each setting together with its bad value, so repeated reads log it once, while
  // a different bad value is logged again.
  for (const std::string& key : bad)
    if (told_.insert(key + "=" + engine_.store().get_string(key)).second)
      ph::log_warn("settings: \"", key, "\" held \"", engine_.store().get_string(key),
                   "\", a key the game cannot use there; using the default keys for it");
  return b;
}

// A panel counts when it waits for a key and is also visible in the scene, so one hidden in the
// middle of a choice takes no keys. The result is null with no scene or no such panel, and the two
// callers below then drop the key or the cancel.
settingspanel* StoredKeyBindings::choosing_panel() {
  ph::Scene* scene = engine_.scene();
  if (!scene) return nullptr;
  for (const auto& o : scene->objects())
    if (auto* p = o->get<settingspanel>();
        p && p->choosing_key() && p->panel && p->panel->active_in_scene())
      return p;
  return nullptr;
}

void StoredKeyBindings::key_chosen(const std::string& name) {
  if (settingspanel* p = choosing_panel()) p->key_chosen(name);
}

void StoredKeyBindings::choice_cancelled() {
  if (settingspanel* p = choosing_panel()) p->cancel_choice();
}

}  // namespace game

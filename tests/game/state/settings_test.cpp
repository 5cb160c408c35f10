/*
 * Takes settings and key bindings through the store: in memory for single reads, and in a
 * temporary file where closing and reopening stands for a restart. Both readers follow one rule: a
 * value they cannot use reads as its default, and its key is added to the list the caller may
 * pass. The tests reach those cases by writing raw values straight to the store, past
 * write_settings and rebind_key.
 */
#include "game/state/settings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/settings_store.hpp"
#include "game/services.hpp"
#include "game/state/keys.hpp"
#include "support/temp_dir.hpp"

namespace game {
namespace {

TEST(Settings, AFreshStoreHoldsTheDefaults) {
  auto store = ph::SettingsStore::in_memory();
  std::vector<std::string> bad;
  EXPECT_EQ(read_settings(*store, &bad), Settings{});
  EXPECT_TRUE(bad.empty());
  EXPECT_EQ(Settings{}.difficulty, 1);
}

TEST(Settings, WrittenSettingsSurviveARestart) {
  ph::test::TempDir dir;
  const std::string path = (dir.path() / "settings.db").string();
  Settings s;
  s.look = 250;
  s.invert_y = true;
  s.master = 0;  // a zero is a value, not a missing key
  s.difficulty = 0;
  s.practice = true;
  s.simulated_ads = true;
  {
    // The inner scope destroys this store before the file is opened again, so the values read
    // below come from the file and not from this object's memory.
    auto store = ph::SettingsStore::open_file(path, store_settings());
    write_settings(*store, s);
    store->commit();
  }
  auto again = ph::SettingsStore::open_file(path, store_settings());
  EXPECT_EQ(read_settings(*again), s);
  EXPECT_EQ(again->get_int(keys::difficulty), 0) << "the teacher reads the plain value";
  EXPECT_EQ(again->get_int(keys::practice), 1);
  EXPECT_TRUE(keys::is_lasting(keys::set_look));
  EXPECT_TRUE(keys::is_lasting(keys::difficulty));
}

// Difficulty 7 goes back to the default 1 here, while keys::difficulty_level would clamp the same
// number to 2. The two switches accept only 0 and 1, so 3 and -1 are named as bad and not read as
// true.
TEST(Settings, AValueTheGameCannotUseFallsBackToItsDefaultAndIsNamed) {
  struct Case {
    std::string_view key;
    int value;
  };
  for (const Case& c :
       {Case{keys::set_look, 5000}, Case{keys::set_fov, -3}, Case{keys::set_master, 102},
        Case{keys::difficulty, 7}, Case{keys::set_invert_y, 3}, Case{keys::practice, -1}}) {
    SCOPED_TRACE(std::string(c.key));
    auto store = ph::SettingsStore::in_memory();
    Settings s;
    s.look = 300;
    write_settings(*store, s);
    store->set_int(c.key, c.value);
    std::vector<std::string> bad;
    Settings got = read_settings(*store, &bad);
    EXPECT_EQ(bad, std::vector<std::string>{std::string(c.key)});
    // Only the broken key went back to its default.
    Settings want = s;
    // Look is the only field moved off its default above, so it is the only one whose fallback
    // changes the result; the other cases fall back to the value they already had.
    if (c.key == keys::set_look) want.look = Settings{}.look;
    EXPECT_EQ(got, want);
  }
}

TEST(KeyBindings, ARebindSurvivesARestartAndAKeyTakenIsSwapped) {
  ph::test::TempDir dir;
  const std::string path = (dir.path() / "settings.db").string();
  {
    auto store = ph::SettingsStore::open_file(path, store_settings());
    EXPECT_EQ(read_key_bindings(*store), ph::KeyBindings::defaults());
    // Space was Jump's key and E was Use's, so the swap leaves both actions with a key.
    EXPECT_EQ(rebind_key(*store, ph::DesktopAction::jump, "E"),
              "Jump is now on E; Use took Space in exchange");
    EXPECT_EQ(rebind_key(*store, ph::DesktopAction::use, "Escape"),
              "Escape is kept for pausing and backing out: Use stays on Space");
    // A swap would have to hand Escape to Walk forward, so the request is refused and both actions
    // keep their keys.
    EXPECT_EQ(rebind_key(*store, ph::DesktopAction::pause, "W"),
              "W is Walk forward's key, and Escape cannot go there: choose a free key");
    store->commit();
  }
  auto again = ph::SettingsStore::open_file(path, store_settings());
  ph::KeyBindings want = ph::KeyBindings::defaults();
  want.set(ph::DesktopAction::jump, "E");
  want.set(ph::DesktopAction::use, "Space");
  std::vector<std::string> bad;
  EXPECT_EQ(read_key_bindings(*again, &bad), want);
  EXPECT_TRUE(bad.empty());
  EXPECT_TRUE(keys::is_lasting(key_binding_key(ph::DesktopAction::jump)));
}

TEST(KeyBindings, AStoredKeyTheGameCannotUseFallsBackToTheDefaultAndIsNamed) {
  struct Case {
    const char* jump;   // stored for jump
    const char* reads;  // what jump reads as
  };
  // Blorp is no key, Escape is reserved and W belongs to Walk forward, so each of them reads as
  // Space and is named once. A lower-case q is accepted and reads as Q.
  for (const Case& c :
       {Case{"Blorp", "Space"}, Case{"Escape", "Space"}, Case{"W", "Space"}, Case{"q", "Q"}}) {
    SCOPED_TRACE(c.jump);
    auto store = ph::SettingsStore::in_memory();
    store->set_string(key_binding_key(ph::DesktopAction::jump), c.jump);
    std::vector<std::string> bad;
    ph::KeyBindings b = read_key_bindings(*store, &bad);
    EXPECT_EQ(b.key(ph::DesktopAction::jump), c.reads);
    EXPECT_EQ(b.key(ph::DesktopAction::forward), "W");
    // The std::string makes this compare the text; two plain char pointers would compare
    // addresses.
    EXPECT_EQ(bad.size(), c.reads == std::string("Q") ? 0u : 1u);
  }
  // Two stored keys on one: the later one is named, the rest stand.
  auto store = ph::SettingsStore::in_memory();
  store->set_string(key_binding_key(ph::DesktopAction::use), "Q");
  store->set_string(key_binding_key(ph::DesktopAction::open), "Q");
  std::vector<std::string> bad;
  ph::KeyBindings b = read_key_bindings(*store, &bad);
  EXPECT_EQ(b.key(ph::DesktopAction::use), "Q");
  EXPECT_EQ(b.key(ph::DesktopAction::open), "F");
  EXPECT_EQ(bad, std::vector<std::string>{"set_key_open"});
  // One that took another's default leaves no set that works: all defaults.
  store->set_string(key_binding_key(ph::DesktopAction::open), "");
  store->set_string(key_binding_key(ph::DesktopAction::use), "F");
  EXPECT_EQ(read_key_bindings(*store), ph::KeyBindings::defaults());
}

}  // namespace
}  // namespace game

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
    if (c.key == keys::set_look) want.look = Settings{}.look;
    EXPECT_EQ(got, want);
  }
}

}  // namespace
}  // namespace game

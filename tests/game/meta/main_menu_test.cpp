/*
 * Loads the MAINSCREEN scene in a test world, presses its buttons or calls the menu component's
 * handlers directly, and checks the stored keys, labels, panels and current scene. The fixture
 * puts its own clock, link opener and log sink in place of the real ones, so a test can move the
 * date and read back what was opened or logged. Video rewards and scene changes arrive on a later
 * frame, so tests run frames between the press and the check. The saving test stands outside the
 * fixture, because it builds a new world for each kind of store.
 */
#include "game/meta/mainscript.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/open_url.hpp"
#include "engine/platform/simulated_ads.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/text_label.hpp"
#include "game/meta/daily_rewards.hpp"
#include "support/game_world.hpp"

namespace ph {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

class MainMenu : public ::testing::Test {
 protected:
  MainMenu() {
    // The clock reads the member at each call, so a test that changes now moves the game's date
    // without setting the clock again.
    world.engine->set_wall_clock([this] { return now; });
    old_hook_ = set_open_url_hook([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    old_sink_ = Log::set_sink([this](LogLevel, std::string_view text) { log.emplace_back(text); });
    // A value left in the surrounding shell would replace the scene's own address, which the
    // promotion test expects first.
    unsetenv("PRANKHOUSE_PROMO_URL");
  }
  // The hooks capture this, so they are put back before the members they write to are destroyed.
  ~MainMenu() override {
    set_open_url_hook(old_hook_);
    Log::set_sink(old_sink_);
    unsetenv("PRANKHOUSE_PROMO_URL");
  }

  void open() { ASSERT_TRUE(world.load("MAINSCREEN")); }
  game::mainscript& menu() { return world.component<game::mainscript>("menu"); }
  int key(const char* k) { return world.engine->store().get_int(k); }
  bool active(const char* o) { return world.object(o).active_in_scene(); }
  bool daily_shown() { return world.object("dailypanel").get<Canvas>()->enabled(); }
  const std::string& text(const char* o) { return world.object(o).get<TextLabel>()->text; }
  bool clicked() { return world.object("bg").get<AudioSource>()->is_playing(); }
  bool logged(const std::string& part) {
    for (const auto& line : log)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  // Declared before world, so it outlives the engine whose clock reads it. Nine in the morning
  // plus one day is nine on 4 June, a new calendar day.
  DailyRewards::TimePoint now = sys_days{year{2024} / June / 3} + 9h;
  test::GameWorld world;
  std::vector<std::string> opened;
  std::vector<std::string> log;

 private:
  OpenUrlHook old_hook_;
  LogSink old_sink_;
};

TEST_F(MainMenu, TheFirstStartShowsTheDailyPanelAndThePromotionOnce) {
  // The slow time scale is set before the load, so the check for 1 shows that opening the menu
  // resets it.
  world.engine->time().set_time_scale(0.001);  // as a paused stage leaves it
  open();
  EXPECT_EQ(world.engine->time().time_scale(), 1);
  EXPECT_TRUE(daily_shown());
  EXPECT_TRUE(active("promopanel"));
  EXPECT_EQ(key("timer"), 1);
  EXPECT_EQ(text("totalcoins"), "0");

  world.object("claimbtn").get<Button>()->click();
  world.frames(1);
  EXPECT_EQ(key("coins"), 50);
  EXPECT_EQ(text("totalcoins"), "50");
  EXPECT_EQ(text("dailymessage"), "You got 50 coins!");

  open();  // back from a stage, the same day
  EXPECT_FALSE(daily_shown());
  EXPECT_FALSE(active("promopanel"));
  EXPECT_EQ(key("timer"), 1);

  now += days{1};  // the component finds the next reward before the menu looks
  open();
  EXPECT_TRUE(daily_shown());
  EXPECT_TRUE(active("promopanel"));
}

// Same day, two loads and no claim in between: the panel follows the waiting reward, not the first
// start. In the test above, the claim is what keeps it closed on the second load.
TEST_F(MainMenu, AnUnclaimedRewardShowsThePanelAgain) {
  open();
  open();
  EXPECT_TRUE(daily_shown());
}

TEST_F(MainMenu, ButtonsLeadToTheirScenes) {
  struct Case {
    // A member pointer lets one loop call each handler on the component of the freshly loaded
    // scene.
    void (game::mainscript::*op)();
    const char* scene;
    bool click;
  };
  for (const Case& c : std::vector<Case>{{&game::mainscript::Playbtn, "levelselection", true},
                                         {&game::mainscript::morebtn, "levelselection", true},
                                         {&game::mainscript::ratebtn, "levelselection", true},
                                         {&game::mainscript::INSTANTWIN, "Sample", true},
                                         {&game::mainscript::teasurefun, "findobjects", false}}) {
    SCOPED_TRACE(c.scene);
    open();
    // Messages from the load are dropped, so a scene name found later comes from the press.
    log.clear();
    (menu().*c.op)();
    // The handler only asks for the scene; the frame below carries it out, so the menu's sound and
    // loading sign can still be checked here.
    EXPECT_TRUE(world.engine->load_pending());
    EXPECT_EQ(clicked(), c.click);
    EXPECT_EQ(active("loading"), !c.click);
    world.frames(1);
    // A scene not built yet only logs its name; the menu stays.
    if (world.engine->build_list().index_of(c.scene) >= 0) {
      EXPECT_EQ(world.scene().name(), c.scene);
    } else {
      EXPECT_EQ(world.scene().name(), "MAINSCREEN");
      EXPECT_TRUE(logged(std::string("\"") + c.scene + "\""));
    }
  }
}

TEST_F(MainMenu, PanelsOpenAndClose) {
  open();
  world.object("dailyclose").get<Button>()->click();
  EXPECT_FALSE(daily_shown());
  menu().dailyreward();
  EXPECT_TRUE(daily_shown());
  EXPECT_TRUE(clicked());

  // Without this second the sound from dailyreward could still be playing, and the check that
  // STORE plays none would fail.
  world.run(1);  // the click has ended
  menu().STORE();
  EXPECT_TRUE(active("storepanel"));
  EXPECT_FALSE(clicked());
  menu().EXIT();  // closes the panel; the game goes on
  EXPECT_FALSE(active("storepanel"));
  EXPECT_TRUE(clicked());
  world.frames(1);
  EXPECT_EQ(world.scene().name(), "MAINSCREEN");

  menu().CrossButton();
  EXPECT_FALSE(active("promopanel"));
}

TEST_F(MainMenu, AVideoPaysFiftyCoinsOnTheNextFrame) {
  open();
  world.engine->store().set_int("coins", 7);
  world.object("videobtn").get<Button>()->click();
  // The click itself pays nothing; the reward lands in the next frame, 7 + 50 = 57, and the label
  // changes with it.
  EXPECT_EQ(key("coins"), 7);
  world.frames(1);
  EXPECT_EQ(key("coins"), 57);
  EXPECT_EQ(text("totalcoins"), "57");

  // A skipped video is neither paid nor treated as missing, so the coins stay at 57 and no notice
  // appears.
  world.ads->set_mode(AdMode::skip);
  menu().advideo();
  world.frames(2);
  EXPECT_EQ(key("coins"), 57);
  EXPECT_FALSE(active("msg"));
}

TEST_F(MainMenu, NoVideoOrAFailedOneShowsTheNoticeForFiveSeconds) {
  for (AdMode mode : {AdMode::none, AdMode::fail}) {
    open();
    world.ads->set_mode(mode);
    menu().Rewardedvideo();
    world.frames(1);
    EXPECT_TRUE(active("msg"));
    // The two runs bracket the five seconds: still shown a frame after 4.8, gone a frame after
    // 5.1.
    world.run(4.8);
    EXPECT_TRUE(active("msg"));
    world.run(0.3);
    EXPECT_FALSE(active("msg"));
    EXPECT_EQ(key("coins"), 0);
  }
}

TEST_F(MainMenu, ThePromotionOpensItsAddressSetting) {
  open();
  menu().smallAdButton();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], menu().promoUrl);
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u);

  // The variable is read at each press, so no reload is needed between the three presses.
  setenv("PRANKHOUSE_PROMO_URL", "https://example.com/other", 1);
  menu().smallAdButton();
  setenv("PRANKHOUSE_PROMO_URL", "javascript:alert(1)", 1);  // refused: the scene's is used
  menu().smallAdButton();
  EXPECT_EQ(opened, (std::vector<std::string>{menu().promoUrl, "https://example.com/other",
                                              menu().promoUrl}));

  menu().AdButton();  // the second link is empty
  EXPECT_EQ(opened.size(), 3u);
}

// The menu tells the player when his progress does not reach the disk. The
// stores are real: a folder that cannot be made, a newer version's file.
TEST(MainMenuSaving, SaysWhenProgressIsNotSaved) {
  std::string folder = (std::filesystem::temp_directory_path() / "ph-menu-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in the string itself, so folder holds the real
  // path afterwards.
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string blocker = folder + "/plain-file";
  // A plain file where a parent folder is needed makes the open fail whatever rights the user
  // running the test has.
  std::ofstream(blocker) << "not a folder";
  const std::string newer = folder + "/newer.db";
  {
    // The block closes this store before the raw connection opens the same file.
    auto store = SettingsStore::open_file(newer);
    store->set_int("coins", 70);
  }
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(newer.c_str(), &db), SQLITE_OK);
    // The raised version number marks the file as newer; its rows are untouched, so the menu can
    // still show the 70 coins.
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version=9", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  struct Case {
    const char* name;
    // A factory, so each store is opened when its case runs and handed over to that case's world.
    std::function<std::unique_ptr<KeyValueStore>()> store;
    const char* notice;
    const char* coins;
  };
  const Case cases[] = {
      {"in memory", [] { return SettingsStore::in_memory(); }, "", "0"},
      {"no folder", [&] { return SettingsStore::open_file(blocker + "/settings.db"); },
       "Progress is not being saved", "0"},
      {"newer file", [&] { return SettingsStore::open_file(newer); },
       "A newer version's store: not saving", "70"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::GameWorld world(c.store());
    ASSERT_TRUE(world.load("MAINSCREEN"));
    world.frames(1);
    EXPECT_EQ(world.object("savingnotice").get<TextLabel>()->text, c.notice);
    EXPECT_EQ(world.object("totalcoins").get<TextLabel>()->text, c.coins);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ph

/*
 * Checks which store keys count as lasting and how a stored difficulty becomes a level, with near
 * misses and out-of-range numbers.
 */
#include "game/state/keys.hpp"

#include <gtest/gtest.h>

#include "engine/store/settings_store.hpp"

namespace game {
namespace {

TEST(LastingKeys, ProgressAndMoneyOnly) {
  for (const char* key :
       {"coins", "stars", "bar", "ebottle", "level2", "level9", "level10", "level15", "TUTORIAL",
        "timer", "reward", "ad", "difficulty", "practice"}) {
    EXPECT_TRUE(keys::is_lasting(key)) << key;
  }
  // Matching is exact: case counts, and level1 and level16 fall just outside the accepted numbers.
  for (const char* key : {"", "level", "level1", "level16", "level02", "level2x", "level-3",
                          "Coins", "tutorial", "coins2", "add", "board.note"}) {
    EXPECT_FALSE(keys::is_lasting(key)) << key;
  }
}

TEST(Difficulty, MissingReadsNormalAndStrayValuesTheNearestLevel) {
  auto store = ph::SettingsStore::in_memory();
  EXPECT_EQ(keys::difficulty_level(*store), keys::difficulty_normal);
  // Stray values are clamped, not reset to normal: -5 gives 0 and 7 gives 2.
  for (auto [stored, level] : {std::pair{0, 0}, {1, 1}, {2, 2}, {-5, 0}, {7, 2}}) {
    store->set_int(keys::difficulty, stored);
    EXPECT_EQ(keys::difficulty_level(*store), level) << stored;
  }
}

}  // namespace
}  // namespace game

#include "game/state/keys.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(LastingKeys, ProgressAndMoneyOnly) {
  for (const char* key : {"coins", "stars", "bar", "ebottle", "level2", "level9", "level10",
                          "level15", "TUTORIAL", "timer", "reward", "ad"}) {
    EXPECT_TRUE(keys::is_lasting(key)) << key;
  }
  for (const char* key : {"", "level", "level1", "level16", "level02", "level2x", "level-3",
                          "Coins", "tutorial", "coins2", "add", "board.note"}) {
    EXPECT_FALSE(keys::is_lasting(key)) << key;
  }
}

}  // namespace
}  // namespace game

// The prank's sound in a stage's ending: at her first reaction, or at the
// pose the table names; a stage the table leaves out plays none.
#include "game/stage/ending_sound.hpp"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.hpp"
#include "game/characters/teacher_ai.hpp"
#include "support/game_world.hpp"

namespace game {
namespace {

TEST(EndingSound, TheTrapSnapsAtHerFirstReaction) {
  ph::test::GameWorld world;
  ASSERT_TRUE(world.load("scene1"));
  world.engine->set_flag(ph::kTeacherFrozenFlag, true);
  auto& ending = world.component<EndingSound>("levelfinish");
  EXPECT_EQ(ending.clip(), "trap_snap");
  world.object("levelfinish").set_active(true);
  world.frames(2);
  EXPECT_FALSE(ending.played());
  world.run(14);
  EXPECT_TRUE(ending.played());
  auto& prank = world.component<ph::AudioSource>("prank sound");
  EXPECT_EQ(prank.clip, "trap_snap");
  EXPECT_EQ(prank.plays(), 1u);
}

// Stage 11: she backs off first, but the thud waits for her trip on the
// skateboard, the pose the table names.
TEST(EndingSound, ANamedPoseWaitsForThatPose) {
  ph::test::GameWorld world;
  ASSERT_TRUE(world.load("scene11"));
  world.engine->set_flag(ph::kTeacherFrozenFlag, true);
  auto& ending = world.component<EndingSound>("levelfinish");
  EXPECT_EQ(ending.pose(), "tripping");
  world.object("levelfinish").set_active(true);
  world.run(5);
  EXPECT_FALSE(ending.played());
  world.run(7);
  EXPECT_TRUE(ending.played());
}

TEST(EndingSound, AStageWithoutAnEntryPlaysNone) {
  ph::test::GameWorld world;
  ASSERT_TRUE(world.load("scene6"));  // the cat makes its own noise
  world.engine->set_flag(ph::kTeacherFrozenFlag, true);
  EXPECT_EQ(world.component<EndingSound>("levelfinish").clip(), "");
  world.object("levelfinish").set_active(true);
  world.run(14);
  EXPECT_EQ(world.component<ph::AudioSource>("prank sound").plays(), 0u);
}

}  // namespace
}  // namespace game

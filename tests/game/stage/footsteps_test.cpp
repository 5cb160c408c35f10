// The player's steps on stage 1 sound like the floor under him: boards,
// tiles, carpet or the lawn outside.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/core/key_value_store.hpp"
#include "engine/platform/first_person_controller.hpp"
#include "game/characters/teacher_ai.hpp"
#include "game/stage/footstepfps.hpp"
#include "game/state/keys.hpp"
#include "support/game_world.hpp"

namespace game {
namespace {

TEST(Footsteps, EachFloorOfTheHouseHasItsOwnStep) {
  ph::test::GameWorld world;
  ASSERT_TRUE(world.load("scene1"));
  world.engine->set_flag(ph::kTeacherFrozenFlag, true);
  auto& steps = world.component<footstepfps>("Player");
  ph::SceneObject& player = world.object("Player");
  struct Case {
    const char* where;
    ph::Vec3 at;
    const char* clip;
  };
  for (const Case& c : {Case{"entrance hall", {3, 0.05f, 8}, "steps_wood"},
                        Case{"kitchen", {8.5f, 0.05f, 2.25f}, "steps_tile"},
                        Case{"bathroom", {24, 0.05f, 3.5f}, "steps_tile"},
                        Case{"TV room", {9, 0.05f, 12.5f}, "steps_carpet"},
                        Case{"front garden", {10, 0.05f, -6}, "steps_grass"},
                        Case{"table room upstairs", {12.5f, 3.25f, 5}, "steps_wood"},
                        Case{"up in the air", {10, 40, -6}, "steps_wood"}}) {
    SCOPED_TRACE(c.where);
    player.set_position(c.at);
    EXPECT_EQ(steps.clip_for(steps.floor_under()), c.clip);
  }

  // Walking in the kitchen (the walking flag held, as the controller sets
  // it), the next step played is a tiled one.
  world.component<ph::FirstPersonController>("Player").set_enabled(false);
  player.set_position({8.5f, 0.05f, 2.25f});
  auto& source = world.component<ph::AudioSource>("Player");
  source.stop();
  world.engine->store().set_int(keys::foot, 1);
  world.frames(1);
  EXPECT_EQ(source.clip, "steps_tile");
  EXPECT_TRUE(source.is_playing());
}

// Hers too: heels on boards, on tiles, sunk in carpet, on the lawn.
TEST(Footsteps, TheTeachersStepsSoundLikeTheFloorSheWalksOn) {
  struct Case {
    const char* where;
    ph::Vec3 at;
    const char* clip;
  };
  for (const Case& c : {Case{"ground-floor corridor", {16, 0.05f, 8}, "footsteps"},
                        Case{"kitchen", {8.5f, 0.05f, 2.25f}, "footsteps_tile"},
                        Case{"TV room", {9, 0.05f, 12.5f}, "footsteps_carpet"},
                        Case{"front garden", {10, 0.05f, -6}, "footsteps_grass"}}) {
    SCOPED_TRACE(c.where);
    ph::test::GameWorld world;
    ASSERT_TRUE(world.load("scene1"));
    world.object("Enemy").set_active(true);
    world.object("Enemy").set_position(c.at);
    auto& steps = world.component<ph::AudioSource>("teachersteps");
    steps.stop();
    for (int i = 0; i < 120 && !steps.is_playing(); ++i) world.frames(1);
    ASSERT_TRUE(steps.is_playing()) << "she never walked";
    EXPECT_EQ(steps.clip, c.clip);
  }
}

}  // namespace
}  // namespace game

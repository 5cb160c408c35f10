// Captions on stage 1's HUD: the sounds that matter say what they are and
// where they came from, seen from the camera; the player's own steps and a
// player who turned captions off get none.
#include "game/stage/captions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/clip_library.hpp"
#include "engine/core/camera.hpp"
#include "engine/platform/pointer_input.hpp"
#include "engine/ui/text_label.hpp"
#include "game/characters/teacher_ai.hpp"
#include "game/services.hpp"
#include "game/stage/gameover.hpp"
#include "game/state/settings.hpp"
#include "support/game_world.hpp"

namespace game {
namespace {

class StageCaptions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.load("scene1"));
    world.engine->set_flag(ph::kTeacherFrozenFlag, true);
    world.run(7.1);
    world.component<Gameover>("Player").okbutton();
    world.frames(3);
    ph::ScreenRect skip = pointer.layout().rect_of(world.object("skipbutton"));
    pointer.pointer_down(ph::PointerInput::kMouse, skip.x + skip.w / 2, skip.y + skip.h / 2);
    pointer.pointer_up(ph::PointerInput::kMouse, skip.x + skip.w / 2, skip.y + skip.h / 2);
    world.frames(3);
    ASSERT_TRUE(pointer.touch_controls_shown());
  }
  // Plays `source` from `at` (metres along the camera's forward, right and up)
  // and gives the caption a frame.
  std::string heard(const std::string& source, float ahead, float right, float up) {
    ph::SceneObject& eye = world.object("FPSCamera");
    ph::Vec3 f = eye.forward();
    f.y = 0;
    f = f / ph::length(f);
    ph::Vec3 r{f.z, 0, -f.x};
    ph::SceneObject& o = world.object(source);
    o.set_position(eye.position() + f * ahead + r * right + ph::Vec3{0, up, 0});
    o.get<ph::AudioSource>()->play();
    world.frames(1);
    return world.object("caption").get<ph::TextLabel>()->text;
  }

  ph::test::GameWorld world;
  ph::PointerInput pointer{*world.engine, *world.ads, pointer_controls()};
};

TEST_F(StageCaptions, EachSoundSaysWhatAndWhere) {
  struct Case {
    const char* source;
    float ahead, right, up;
    const char* caption;
  };
  for (const Case& c : {Case{"teachersteps", 4, 0.5f, 0, "[Footsteps ahead]"},
                        Case{"teachersteps", -4, 1, 0, "[Footsteps behind you]"},
                        Case{"teachersteps", 1, -4, 0, "[Footsteps to your left]"},
                        Case{"teachersteps", -1, 4, 0.5f, "[Footsteps to your right]"},
                        Case{"open", 2, 0, 3, "[Door opens upstairs]"},
                        Case{"open", 6, 2, -3, "[Door opens downstairs]"},
                        Case{"teachervoice", -3, 0, 0, "[The teacher shouts]"}}) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(heard(c.source, c.ahead, c.right, c.up), c.caption);
  }
  world.run(3.5);
  EXPECT_EQ(world.object("caption").get<ph::TextLabel>()->text, "") << "a caption goes";
  EXPECT_EQ(heard("Player", 0, 0, 0), "") << "his own steps are no news to him";
}

TEST_F(StageCaptions, TheWordsMatchWhatTheCameraShows) {
  auto& captions = world.component<Captions>("caption");
  ph::SceneObject& eye = world.object("FPSCamera");
  auto& cam = *eye.get<ph::Camera>();
  auto toward = [&](float x, float y) {
    return captions.where(eye.position(), eye.forward(),
                          eye.position() + cam.viewport_ray({x, y}).direction);
  };
  EXPECT_EQ(toward(0.5f, 0.5f), "ahead");
  EXPECT_EQ(toward(0.7f, 0.5f), "ahead");
  // Past the view's edges, the side each edge shows.
  auto beside = [&](float x) {
    return captions.where({0, 0, 0}, eye.forward(),
                          cam.viewport_ray({x, 0.5f}).direction * 4 - eye.forward() * 3.9f);
  };
  EXPECT_EQ(beside(1), "to your right");
  EXPECT_EQ(beside(0), "to your left");
}

// A sound from somewhere in the house has its line: all but the music, the
// HUD's clicks, his own steps and the intro's.
TEST_F(StageCaptions, EverySoundOfTheHouseHasALine) {
  const auto& captions = world.component<Captions>("caption");
  EXPECT_EQ(captions.clips.size(), captions.texts.size());
  const ph::ClipLibrary& library = ph::ClipLibrary::instance();
  for (const std::string& name : library.names()) {
    if (!library.find(name)->positional || name.find('.') != std::string::npos) continue;
    if (name.starts_with("steps_") || name == "walk") continue;
    EXPECT_NE(std::find(captions.clips.begin(), captions.clips.end(), name), captions.clips.end())
        << name;
  }
}

TEST_F(StageCaptions, CaptionsOffSayNothing) {
  Settings s = read_settings(world.engine->store());
  s.captions = false;
  write_settings(world.engine->store(), s);
  EXPECT_EQ(heard("teachersteps", -4, 0, 0), "");
}

}  // namespace
}  // namespace game

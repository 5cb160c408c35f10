#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/path_follower.hpp"
#include "engine/core/camera.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/visibility.hpp"
#include "engine/ui/button.hpp"
#include "game/flow/sequence.hpp"
#include "game/stage/finishpoint.hpp"
#include "support/game_world.hpp"

namespace ph {
namespace {

// One intro or ending: its stage and its story's name.
struct Story {
  int stage;
  const char* name;
};

std::vector<Story> all_stories() {
  std::vector<Story> out;
  for (int stage = 1; stage <= 15; ++stage) {
    out.push_back({stage, "intro"});
    out.push_back({stage, "ending"});
  }
  return out;
}

game::SequenceScript* story_script(Scene& scene, const char* name) {
  for (const auto& o : scene.objects())
    for (const auto& c : o->components())
      if (auto* s = dynamic_cast<game::SequenceScript*>(c.get());
          s && std::string(s->story_name()) == name)
        return s;
  return nullptr;
}

std::string where(const SceneObject& o) {
  std::ostringstream out;
  Vec3 p = o.position();
  out << "at (" << p.x << ", " << p.y << ", " << p.z << ")";
  return out.str();
}

class KeyMoments : public ::testing::TestWithParam<Story> {
 protected:
  // Loads the stage and starts the story: an intro at the objective's ok,
  // an ending at the exit once play has begun.
  void start() {
    const Story& story = GetParam();
    ASSERT_TRUE(world.load("scene" + std::to_string(story.stage)));
    world.engine->set_flag("teacher_frozen", true);
    world.run(7.1);
    auto* ok = world.object("ok").get<Button>();
    ASSERT_TRUE(ok && ok->pressable());
    world.engine->queue_input([ok] { ok->click(); });
    if (!intro()) {
      world.frames(1);
      auto* skip = world.object("skipbutton").get<Button>();
      world.engine->queue_input([skip] { skip->click(); });
      world.frames(1);
      world.component<game::finishpoint>("finishpoint").finishfun();
    }
    started = world.engine->time().time();
    world.frames(1);
    script = story_script(world.scene(), story.name);
    ASSERT_TRUE(script);
    figure = world.scene().find_path(intro() ? "Level1/OverpoweredGranny"
                                             : "levelfinish/OverpoweredGranny");
    ASSERT_TRUE(figure);
  }
  bool intro() const { return std::string(GetParam().name) == "intro"; }
  double elapsed() const { return world.engine->time().time() - started; }

  test::GameWorld world;
  double started = 0;
  game::SequenceScript* script = nullptr;
  SceneObject* figure = nullptr;
};

// The key moments each story file notes are what a player must see: at
// each one's time, each object it lists is in the view of the camera that
// draws, as the scenario runner's `visible` has it.
TEST_P(KeyMoments, EachListedObjectIsInViewAtItsTime) {
  ASSERT_NO_FATAL_FAILURE(start());
  const game::Sequence& sequence = script->story();
  ASSERT_FALSE(sequence.key_moments.empty()) << sequence.file << " notes no key moment";
  for (const game::KeyMoment& moment : sequence.key_moments) {
    while (elapsed() < moment.at) world.frames(1);
    Camera* camera = drawing_camera(world.scene());
    ASSERT_TRUE(camera);
    for (const game::SequenceObject& ref : moment.visible) {
      SceneObject* o = script->object_of(ref);
      ASSERT_TRUE(o) << sequence.file << ": " << moment.where << ": no object " << ref.name;
      EXPECT_TRUE(seen_by_drawing_camera(world.scene(), *o))
          << sequence.file << ": " << moment.where << " (" << moment.at << " s): " << o->name()
          << " " << where(*o) << " is not seen by " << camera->object().name() << " "
          << where(camera->object());
    }
  }
}

// Her figure moves only over the floor she started on and never through
// anything solid: from each frame's place to the next, rays at knee and at
// chest height meet no wall, closed door or furniture, and there is floor
// under her feet.
TEST_P(KeyMoments, TheFigureKeepsToTheFloorAndClearOfWalls) {
  ASSERT_NO_FATAL_FAILURE(start());
  const auto* physics = world.scene().system<PhysicsWorld>();
  ASSERT_TRUE(physics);
  const double total = script->story().total();
  Vec3 from = figure->position();
  const float floor = from.y;
  int faults = 0;  // the first few are enough to tell
  while (elapsed() < total && faults < 3) {
    world.frames(1);
    Vec3 to = figure->position();
    std::ostringstream at;
    at << GetParam().name << " of stage " << GetParam().stage << " at " << elapsed() << " s, "
       << where(*figure) << ": ";
    if (std::fabs(to.y - floor) > 0.01f) {
      ADD_FAILURE() << at.str() << "off her floor at " << floor;
      ++faults;
    }
    if (!physics->raycast_static({to + Vec3{0, 0.5f, 0}, {0, -1, 0}}, 0.6f)) {
      ADD_FAILURE() << at.str() << "no floor under her";
      ++faults;
    }
    float distance = length(to - from);
    for (float height : {0.3f, 1.3f}) {
      if (distance < 1e-4f) break;
      Vec3 up{0, height, 0};
      if (auto hit = physics->raycast_static({from + up, (to - from) / distance}, distance)) {
        ADD_FAILURE() << at.str() << "goes through " << hit->collider->object().name() << " "
                      << height << " m up";
        ++faults;
      }
    }
    from = to;
  }
}

INSTANTIATE_TEST_SUITE_P(AllSequences, KeyMoments, ::testing::ValuesIn(all_stories()),
                         [](const auto& param_info) {
                           return "stage" + std::to_string(param_info.param.stage) + "_" +
                                  param_info.param.name;
                         });

}  // namespace
}  // namespace ph

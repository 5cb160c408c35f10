/*
 * Exercises a scene through the engine's frame loop: object lookup, script callbacks, time, scene
 * loading, parenting and posted callbacks. Tests fill a test world, wake it, and then advance
 * frames, since waking enables scripts but their start and tick come with frames. Probe counts the
 * callbacks it receives and can log their order to a list owned by the test. Scene changes go
 * either through a request handled at the end of a frame or through an immediate load, and both
 * ask the installed factory for the new scene.
 */
#include <gtest/gtest.h>

#include "engine/core/script.hpp"
#include "engine/store/settings_store.hpp"
#include "support/test_world.hpp"

namespace ph {
namespace {

class Probe : public Script {
  PH_COMPONENT(Probe)
 public:
  int starts = 0, ticks = 0, steps = 0, enables = 0, disables = 0;
  // Not owned. Several probes can share one list to show their order across objects; while null,
  // only the counters move.
  std::vector<std::string>* order = nullptr;
  void start() override {
    ++starts;
    if (order) order->push_back(object().name() + ".start");
  }
  void tick() override {
    ++ticks;
    if (order) order->push_back(object().name() + ".tick");
  }
  void physics_step() override { ++steps; }
  void on_enable() override { ++enables; }
  void on_disable() override { ++disables; }
};

// Asks for a load from inside a tick, while the scene is still being walked; replacing the scene
// at that point would destroy the running script.
struct Loader : Script {
  PH_COMPONENT(Loader)
 public:
  void tick() override { engine().request_load("next"); }
};

TEST(SceneLookup, FindsActiveObjectsOnlyInCreationOrder) {
  test::TestWorld w;
  Scene& s = w.scene();
  SceneObject& first = s.create("door0");
  SceneObject& second = s.create("door0");
  SceneObject& parent = s.create("house");
  SceneObject& third = s.create("door0", &parent);
  first.set_tag("Interactable");
  third.set_tag("Interactable");
  w.wake();
  EXPECT_EQ(s.find("door0"), &first);
  first.set_active(false);
  EXPECT_EQ(s.find("door0"), &second);
  second.set_active(false);
  EXPECT_EQ(s.find("door0"), &third);
  // The first object carries the tag too but is inactive, so the lookup passes over it.
  EXPECT_EQ(s.find_with_tag("Interactable"), &third);
  parent.set_active(false);  // an inactive parent hides the child
  EXPECT_EQ(s.find("door0"), nullptr);
  EXPECT_EQ(s.find_with_tag("Interactable"), nullptr);
  // By now all three are hidden. These last lookups ignore the active state, and the one by name
  // still prefers the earliest created.
  EXPECT_EQ(s.find_any("door0"), &first);
  EXPECT_EQ(s.find_path("house/door0"), &third);
  // A path of one name matches at any depth: the two at the root and the one inside the house.
  EXPECT_EQ(s.find_path_all("door0").size(), 3u);
}

TEST(SceneLookup, RenamingAndRetaggingMoveTheObjectBetweenLookups) {
  test::TestWorld w;
  Scene& s = w.scene();
  SceneObject& cage = s.create("mousecage");
  w.wake();
  cage.set_name("cheesepinjra");
  EXPECT_EQ(s.find("mousecage"), nullptr);
  EXPECT_EQ(s.find("cheesepinjra"), &cage);
  cage.set_tag("Collectable");
  EXPECT_EQ(s.find_with_tag("Collectable"), &cage);
  // Setting this tag takes the object out of the old tag's lookup.
  cage.set_tag("Untagged");
  EXPECT_EQ(s.find_with_tag("Collectable"), nullptr);
}

TEST(SceneScripts, StartOnceThenTickWhileActiveAndEnabled) {
  test::TestWorld w;
  std::vector<std::string> order;
  SceneObject& a = w.scene().create("a");
  Probe& pa = a.add<Probe>();
  pa.order = &order;
  SceneObject& b = w.scene().create("b");
  b.set_active(false);
  Probe& pb = b.add<Probe>();
  pb.order = &order;
  w.wake();
  EXPECT_EQ(pa.enables, 1);
  EXPECT_EQ(pa.starts, 0);  // starts come with the first frame
  w.frames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"a.start", "a.tick", "a.tick"}));
  // Waking did not enable a script on an inactive object; activating it later brings its start
  // with the next frame.
  EXPECT_EQ(pb.enables, 0);
  b.set_active(true);
  w.frames(1);
  EXPECT_EQ(pb.starts, 1);
  pa.set_enabled(false);  // a switched-off script keeps its object active
  EXPECT_TRUE(a.active_in_scene());
  EXPECT_EQ(pa.disables, 1);
  int ticks = pa.ticks;
  w.frames(3);
  EXPECT_EQ(pa.ticks, ticks);
  pa.set_enabled(true);
  w.frames(1);
  // Enabling again repeats on_enable but not start, which runs once in a script's life.
  EXPECT_EQ(pa.starts, 1);
  EXPECT_EQ(pa.enables, 2);
}

TEST(SceneTime, FrameTimeIsCappedAndFixedStepsFollowScaledTime) {
  test::TestWorld w;
  Probe& p = w.scene().create("p").add<Probe>();
  w.wake();
  w.frames(1);
  // Forgets steps of the first frame, whose length is not 0.02 s.
  p.steps = 0;
  w.frames(50, 0.02);  // one step a frame
  EXPECT_EQ(p.steps, 50);
  w.engine.frame(5.0);  // a stall counts as 1/3 s
  EXPECT_NEAR(w.engine.time().delta_time(), 1.0 / 3.0, 1e-12);
  // Only the scaled delta is capped; the unscaled one reports the full 5 s.
  EXPECT_NEAR(w.engine.time().unscaled_delta_time(), 5.0, 1e-12);
  p.steps = 0;
  w.engine.time().set_time_scale(0.001);
  // 100 s * 0.001 = 0.1 s, and 0.1 / 0.02 = 5 steps. Time left over from the stall can shift the
  // count by one, hence the tolerance.
  w.run(100);  // 0.1 s of scaled time: about five steps in 6000 frames
  EXPECT_NEAR(p.steps, 5, 1);
  w.engine.time().set_time_scale(-1);  // refused
  EXPECT_DOUBLE_EQ(w.engine.time().time_scale(), 0.001);
}

TEST(SceneLoad, ARequestedLoadHappensAtTheEndOfTheFrame) {
  test::TestWorld w;
  // A scene's position in this list becomes its build index, so "next" has index 1.
  w.engine.build_list() = BuildList({std::string("first"), std::string("next")});
  int built = 0;
  w.engine.set_scene_factory(
      [&](Engine& e, const std::string& name, int index, std::vector<std::string>&) {
        ++built;
        return std::make_unique<Scene>(e, name, index);
      });
  w.scene().create("l").add<Loader>();
  // The probe dies with the old scene during the frame, so its record is kept outside it.
  std::vector<std::string> order;
  w.scene().create("after").add<Probe>().order = &order;
  w.wake();
  w.frames(1);
  // The script created after the loader still ticked in the old scene.
  EXPECT_EQ(order, (std::vector<std::string>{"after.start", "after.tick"}));
  EXPECT_EQ(built, 1);
  EXPECT_EQ(w.engine.scene()->name(), "next");
  EXPECT_EQ(w.engine.scene()->build_index(), 1);
}

TEST(SceneLoad, ASceneOutsideTheBuildListLoadsByNameWithNoIndex) {
  test::TestWorld w;
  w.engine.build_list() = BuildList({std::string("first"), std::string("next")});
  w.engine.set_scene_factory(
      [](Engine& e, const std::string& name, int index, std::vector<std::string>& errors) {
        if (name == "missing") {
          errors.push_back("missing.json: no such scene file");
          // A null scene means the load failed; the factory's reasons reach the caller through the
          // errors list.
          return std::unique_ptr<Scene>();
        }
        return std::make_unique<Scene>(e, name, index);
      });
  w.wake();
  ASSERT_TRUE(w.engine.load_scene_now("room"));
  EXPECT_EQ(w.engine.scene()->name(), "room");
  EXPECT_EQ(w.engine.scene()->build_index(), -1);
  ASSERT_TRUE(w.engine.load_scene_now("next"));
  EXPECT_EQ(w.engine.scene()->build_index(), 1);
  std::vector<std::string> errors;
  EXPECT_FALSE(w.engine.load_scene_now("missing", &errors));
  EXPECT_EQ(errors, std::vector<std::string>{"missing.json: no such scene file"});
  // A failed load leaves the current scene in place.
  EXPECT_EQ(w.engine.scene()->name(), "next");
}

TEST(SceneObjectTransform, ParentingKeepsTheWorldPlaceWhenAsked) {
  test::TestWorld w;
  SceneObject& parent = w.scene().create("holder");
  parent.set_local_position({10, 0, 0});
  parent.set_local_rotation(Quat::euler({0, 90, 0}));
  SceneObject& child = w.scene().create("boy", &parent);
  child.set_local_position({0, 0, 2});
  w.wake();
  // The quarter turn about Y takes the child's local +Z to the world's +X, so 2 m ahead of a
  // parent at x = 10 is x = 12.
  Vec3 world = child.position();
  EXPECT_NEAR(world.x, 12, 1e-4);
  EXPECT_NEAR(world.z, 0, 1e-4);
  // With no parent left, local and world position are the same, so the local x has to change from
  // 0 to 12 for the child to stay put.
  child.set_parent(nullptr, /*keep_world=*/true);
  EXPECT_NEAR(child.position().x, 12, 1e-4);
  EXPECT_NEAR(child.local_position().x, 12, 1e-4);
  child.set_parent(&child);  // refused
  EXPECT_EQ(child.parent(), nullptr);
}

TEST(EnginePost, CallbacksForAnOldSceneAreDropped) {
  test::TestWorld w;
  w.wake();
  int calls = 0;
  w.engine.post([&] { ++calls; });
  w.frames(1);
  EXPECT_EQ(calls, 1);
  // Still waiting when the scene is replaced; a callback that ran anyway could hold references
  // into the scene that is gone.
  w.engine.post([&] { ++calls; });
  w.engine.set_scene(std::make_unique<Scene>(w.engine, "other", 1));
  w.frames(1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace ph

/*
 * Loads the house_preview scene through the real SceneLoader and checks the resulting objects as
 * the game would find them: by name or path, tag, layer and component. The fixture loads a fresh
 * scene for each test, and main must have registered the component types and the house generator
 * before that. Most checks read the loaded scene as it stands; the walking test hands it to the
 * engine, opens the doorways and asks the navigation mesh for paths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene_files/scene_loader.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/visual/mesh_renderer.hpp"

namespace ph {
namespace {

// The engine is declared before the scene, so it is destroyed after it and outlives the objects
// loaded into it.
class HouseScene : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    scene = loader.load(engine, "house_preview", 0, errors);
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can use
    // the scene without a null check. The loader's errors are joined to show the reason at once.
    ASSERT_TRUE(scene) << all;
  }

  // Returns matches in scene order. The scene keeps ownership, so the pointers last no longer than
  // it does.
  std::vector<SceneObject*> named(const std::string& name) const {
    std::vector<SceneObject*> out;
    for (const auto& o : scene->objects())
      if (o->name() == name) out.push_back(o.get());
    return out;
  }

  Engine engine{SettingsStore::in_memory()};
  SceneLoader loader{std::filesystem::path(PH_TEST_DATA_DIR) / "scenes"};
  std::unique_ptr<Scene> scene;
};

// The places the game's hints send the player to, with the height of their floor.
struct Place {
  const char* name;
  float floor_y;
};
constexpr Place kGround[] = {{"Entrance hall", 0}, {"Kitchen", 0},      {"Pantry", 0},
                             {"Dining room", 0},   {"Drawing room", 0}, {"TV room", 0},
                             {"Mini theatre", 0},  {"Bathroom", 0},     {"Downstairs bedroom", 0},
                             {"Study", 0}};
constexpr Place kUpper[] = {{"Landing", 3.2f},       {"Upstairs kitchen", 3.2f},
                            {"Table room", 3.2f},    {"Games room", 3.2f},
                            {"Green bedroom", 3.2f}, {"Bedroom", 3.2f},
                            {"Last bedroom", 3.2f},  {"Music room", 3.2f},
                            {"TV lounge", 3.2f},     {"Teacher's room", 3.2f}};
constexpr Place kOutside[] = {
    {"Front garden", 0}, {"Left garden", 0}, {"Right garden", 0}, {"Back garden", 0}, {"Road", 0}};

TEST_F(HouseScene, EveryPlaceOfTheHintsIsThereOnItsFloor) {
  // Pairs a storey with the room that must lie farthest east on it.
  struct Storey {
    std::span<const Place> rooms;
    const char* east_most;
  };
  for (const Storey& storey : {Storey{kGround, "Study"}, Storey{kUpper, "Teacher's room"}}) {
    const char* east_most = nullptr;
    float east = -1e9f;
    for (const Place& p : storey.rooms) {
      SceneObject* o = scene->find_path(std::string("house/") + p.name);
      ASSERT_TRUE(o) << p.name;
      EXPECT_NEAR(o->position().y, p.floor_y, 1e-4) << p.name;
      // More than four children rules out a bare room object that has a name and a position but no
      // built parts.
      EXPECT_GT(o->children().size(), 4u) << p.name << " holds its floor, walls and ceiling";
      // The largest x wins, and on a tie the room listed first stays. The start value is far below
      // any coordinate of a house.
      if (o->position().x > east) east = o->position().x, east_most = p.name;
    }
    EXPECT_STREQ(east_most, storey.east_most);
  }
  for (const Place& p : kOutside) EXPECT_TRUE(scene->find_path(std::string("house/") + p.name));

  SceneObject* wall = scene->find_any("Green bedroom wall north 1");
  ASSERT_TRUE(wall);
  Color c = wall->get<MeshRenderer>()->color;
  EXPECT_TRUE(c.g > c.r && c.g > c.b) << "the green bedroom has green walls";
}

TEST_F(HouseScene, ObjectsTheGameLooksUpAreThereAndOpenable) {
  auto doors = named("door0");
  ASSERT_FALSE(doors.empty());
  // Many doors share this name, so the one find returns depends on the order in which they were
  // generated. This holds the front door in first place.
  EXPECT_EQ(scene->find("door0")->parent()->name(), "Entrance hall") << "the front door first";
  for (SceneObject* d : doors) {
    EXPECT_EQ(d->tag(), "Interactable");
    ASSERT_TRUE(d->get<BoxCollider>() && d->get<MeshRenderer>() && d->get<Animator>());
    EXPECT_EQ(d->get<BoxCollider>()->layer, 8);
    EXPECT_NEAR(d->get<BoxCollider>()->size.y, 2.1f, 0.05f);
    EXPECT_TRUE(d->get<Animator>()->has_state("dooranim"));
  }

  // The gate is split in two: the parent carries the tag and the collider that is hit, the child
  // "mian" carries what moves, sounds and is drawn. The odd spelling is part of the path and must
  // stay.
  SceneObject* gate = scene->find_any("gate");
  ASSERT_TRUE(gate);
  EXPECT_EQ(gate->tag(), "Interactable");
  ASSERT_TRUE(gate->get<BoxCollider>());
  EXPECT_EQ(gate->get<BoxCollider>()->layer, 8);
  EXPECT_NEAR(gate->get<BoxCollider>()->size.x, 3, 0.01f);
  SceneObject* mian = scene->find_path("gate/mian");
  ASSERT_TRUE(mian && mian->get<Animator>() && mian->get<AudioSource>() &&
              mian->get<MeshRenderer>());
  EXPECT_TRUE(mian->get<Animator>()->has_state("maingate"));
  EXPECT_EQ(mian->get<AudioSource>()->clip, "gate");
  EXPECT_TRUE(mian->get<AudioSource>()->play_on_enable);
  // The source is off after loading but set to play when enabled, so switching it on is what
  // starts the sound.
  EXPECT_FALSE(mian->get<AudioSource>()->enabled());

  auto windows = named("window");
  ASSERT_FALSE(windows.empty());
  // One window has a name of its own, so it is added by hand to go through the same checks. The
  // null check has to come before the loop, which uses the pointers directly.
  windows.push_back(scene->find_any("window1"));
  ASSERT_TRUE(windows.back());
  for (SceneObject* w : windows) {
    EXPECT_EQ(w->tag(), "Interactable");
    ASSERT_TRUE(w->get<BoxCollider>() && w->get<MeshRenderer>() && w->get<Animator>());
    EXPECT_EQ(w->get<BoxCollider>()->layer, 8);
    // The window glass keeps an alpha of 120 out of 255, about 0.47, so it is drawn see-through.
    EXPECT_NEAR(w->get<MeshRenderer>()->color.a, 120 / 255.0f, 0.01f);
    // Windows must load with the animator switched off and "open" already chosen as its default
    // state.
    EXPECT_FALSE(w->get<Animator>()->enabled());
    EXPECT_EQ(w->get<Animator>()->default_state, "open");
  }

  SceneObject* music = scene->find_path("house/all");
  ASSERT_TRUE(music && music->get<AudioSource>());
  EXPECT_EQ(music->get<AudioSource>()->clip, "music");
  EXPECT_TRUE(music->get<AudioSource>()->loop && music->get<AudioSource>()->play_on_enable);
  SceneObject* open = scene->find_path("house/open");
  ASSERT_TRUE(open && open->get<AudioSource>());
  EXPECT_EQ(open->get<AudioSource>()->clip, "door");
}

TEST_F(HouseScene, OnlyWhatOpensIsOnTheInteractableLayer) {
  for (const auto& o : scene->objects()) {
    auto* box = o->get<BoxCollider>();
    if (!box) continue;
    // The prefix covers both "window" and "window1". It also covers other names that begin this
    // way, so a solid part named like that would be expected on layer 8.
    bool opens = o->name() == "door0" || o->name() == "gate" || o->name().starts_with("window");
    EXPECT_EQ(box->layer, opens ? 8 : 0) << o->path();
    EXPECT_FALSE(box->is_trigger) << o->path();
  }
}

// Doors, windows and the gate are what the player opens (layer 8). With them
// open, every room on both floors and every garden must be on one mesh with
// the front door, which proves each doorway and the ramp wide and low enough.
TEST_F(HouseScene, WithTheDoorsOpenEveryPlaceIsWalkableFromTheFrontDoor) {
  // Ownership moves to the engine, which leaves the fixture's pointer null. From here on the scene
  // is reached through the engine.
  engine.set_scene(std::move(scene));
  Scene& s = *engine.scene();
  Navigation* nav = s.system<Navigation>();
  ASSERT_TRUE(nav);
  // This has to come before scene_ready, so that the mesh tested below has the doorways clear.
  // Walls and other solid parts stay enabled.
  for (const auto& o : s.objects())
    if (auto* box = o->get<BoxCollider>(); box && box->layer == 8) box->set_enabled(false);
  nav->scene_ready();
  ASSERT_TRUE(nav->mesh());
  const Vec3 inside_front_door{4, 0, 0.8f};
  std::vector<Vec3> corners;
  for (std::span<const Place> list :
       {std::span<const Place>(kGround), std::span<const Place>(kUpper),
        std::span<const Place>(kOutside)})
    for (const Place& p : list) {
      SceneObject* o = s.find_path(std::string("house/") + p.name);
      ASSERT_TRUE(o) << p.name;
      // Only the result counts; the corners are a buffer used again for each place. Upper rooms
      // lie at y = 3.2, so a path to them has to use the ramp.
      EXPECT_TRUE(nav->mesh()->find_path(inside_front_door, o->position(), corners)) << p.name;
    }
}

// The roof, skirting boards and frames are seen only: no collider, so they
// change nothing the player or the teacher meets.
TEST_F(HouseScene, TheRoofAndTrimAreDrawnButNotSolid) {
  std::size_t roof = 0, skirting = 0, frames = 0;
  for (const auto& o : scene->objects()) {
    const std::string& n = o->name();
    // The match respects case and position: "Roof " covers the main roof, while a name such as
    // "Den roof slope" does not pass as trim here.
    bool trim = n.starts_with("Roof ") || n.find(" skirting ") != std::string::npos ||
                n.find(" frame ") != std::string::npos;
    if (!trim) continue;
    // Adds 1 for a match and 0 otherwise, as a bool converts to a number.
    roof += n.starts_with("Roof slope");
    skirting += n.find(" skirting ") != std::string::npos;
    frames += n.find("door frame") != std::string::npos;
    EXPECT_EQ(o->get<Collider>(), nullptr) << n;
    EXPECT_NE(o->get<MeshRenderer>(), nullptr) << n;
  }
  // Exactly two slopes make up the main roof. The lower bounds for the other kinds prove that the
  // name patterns still match something.
  EXPECT_EQ(roof, 2u);
  EXPECT_GT(skirting, 20u);
  EXPECT_GT(frames, 10u);
}

}  // namespace
}  // namespace ph

/*
 * Checks that generated furniture changes how the house looks but not what can be bumped into. The
 * first tests pass JSON requests straight to house::build_furniture and inspect the object or the
 * error it gives back. The later ones load all fifteen stage scenes, to look for a label and to
 * compare the colliders with a stored record. For that record a scene's colliders are written out
 * as sorted text, hashed, and compared as hex digits with the fixture file.
 */
#include "game/house/furniture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene_files/scene_loader.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/visual/mesh_renderer.hpp"

namespace ph {
namespace {
using nlohmann::json;

// A complete, valid request. Keys in extra replace those of the same name and new ones are added,
// so a case can spoil one thing: "color" overwrites the colour here, while "colour" arrives as an
// extra, unknown key.
json piece(const std::string& kind, const json& size, const json& extra = json::object()) {
  json q = {{"generate", "furniture"}, {"kind", kind},    {"name", "thing"},
            {"position", {1, 0, 2}},   {"size", size},    {"color", {150, 100, 60}},
            {"label", "Thing"},        {"facing", "east"}};
  q.update(extra);
  return q;
}

// Every kind keeps the box a plain piece had: one collider of that size
// standing on the foot centre, and the label on the piece itself; the parts
// are renderers only and stay within reach of the box (a handle or a
// pillow may stand a little proud of it).
TEST(Furniture, EveryKindIsItsOldBoxWithPartsThatOnlyShow) {
  const char* kinds[] = {"table",        "desk",      "cabinet", "fridge",
                         "tv",           "shelves",   "bed",     "sofa",
                         "sofa back",    "bench",     "piano",   "snooker table",
                         "table tennis", "washbasin", "seats",   "screen"};
  for (const char* kind : kinds) {
    for (const char* facing : {"north", "east"}) {
      std::string error;
      // All the options are asked for at once for each kind, so their parts are held to the same
      // limits, and a kind must not fail over an option meant for another. Both facings expect the
      // same box, with width and depth not swapped.
      auto o = house::build_furniture(
          piece(kind, {1.6, 0.9, 2.2},
                {{"facing", facing},
                 {"with", {"chairs", "drawers", "sink", "oven", "mirror", "worktop", "arms"}}}),
          error);
      ASSERT_TRUE(o) << kind << ": " << error;
      EXPECT_EQ((*o)["name"], "thing");
      EXPECT_EQ((*o)["position"], json({1, 0, 2}));
      const json& comps = (*o)["components"];
      ASSERT_EQ(comps.size(), 2u) << kind;
      EXPECT_EQ(comps[0]["type"], "MeshRenderer");
      EXPECT_EQ(comps[0]["label"], "Thing");
      // The centre is half the height above the foot, 0.9 / 2 = 0.45, so the box rests on the
      // floor.
      EXPECT_EQ(
          comps[1],
          json({{"type", "BoxCollider"}, {"size", {1.6, 0.9, 2.2}}, {"center", {0, 0.45, 0}}}))
          << kind;
      ASSERT_TRUE(o->contains("children")) << kind;
      for (const json& part : (*o)["children"]) {
        // Exactly one component, and that a renderer, leaves no room for a collider among the
        // parts.
        ASSERT_EQ(part["components"].size(), 1u) << part["name"];
        EXPECT_EQ(part["components"][0]["type"], "MeshRenderer") << part["name"];
        const json& at = part["position"];
        const json& size = part["components"][0]["size"];
        // Chairs stand beside the box; all else within 0.5 m of it across,
        // on the floor and at most 1.2 m above its top (headboards, mirrors).
        const std::string name = part["name"];
        if (name.find("chair") != std::string::npos) continue;
        // Half the box in x and z, with the loop visiting just those two axes. A part's outer edge
        // may reach 0.8 + 0.5 = 1.3 m in x and 1.1 + 0.5 = 1.6 m in z; height has its own limits
        // below.
        const double half[3] = {0.8, 0.9, 1.1};
        for (int a = 0; a < 3; a += 2)
          EXPECT_LE(std::abs(at[a].get<double>()) + size[a].get<double>() / 2, half[a] + 0.5)
              << kind << " " << name;
        // The position is the part's middle, so half its height is taken off for the bottom and
        // added for the top. The tiny negative bound forgives rounding for parts that stand
        // exactly on the floor, and the top may reach 2.1 m.
        const double y = at[1].get<double>(), h = size[1].get<double>() / 2;
        EXPECT_GE(y - h, -1e-9) << kind << " " << name;
        EXPECT_LE(y + h, 0.9 + 1.2) << kind << " " << name;
      }
    }
  }
}

TEST(Furniture, BadRequestsNameWhatIsWrong) {
  struct Case {
    json request;
    std::string says;
  };
  // 4294967396 is 2^32 + 100: cut down to 32 bits it would turn into 100, an ordinary colour
  // value, so the range has to be judged on the full number. The lamp's collider sits on a child
  // of the part, so the search for colliders must go down through children.
  const Case cases[] = {
      {piece("teapot", {1, 1, 1}), "unknown \"teapot\""},
      {piece("table", {1, 0, 1}), "\"size\""},
      {piece("table", {1, 1}), "\"size\""},
      {piece("shelves", {1e9, 2, 0.4}), "at most 12"},
      {piece("table", {1, 1, 1}, {{"color", {4294967396LL, 0, 0}}}), "\"color\""},
      {piece("table", {1, 1, 1}, {{"parts", {{{"name", "x"}, {"components", {{{"type", 3}}}}}}}}),
       "\"parts\""},
      {piece("table", {1, 1, 1}, {{"facing", "up"}}), "\"facing\""},
      {piece("table", {1, 1, 1}, {{"with", {"jacuzzi"}}}), "\"jacuzzi\""},
      {piece("table", {1, 1, 1}, {{"colour", {1, 2, 3}}}), "unknown key \"colour\""},
      {piece("table", {1, 1, 1}, {{"color", {300, 0, 0}}}), "\"color\""},
      {json({{"generate", "furniture"}, {"kind", "table"}}), "needs \"name\""},
      // Extra parts are seen only: a collider among them would change the paths.
      {piece("table", {1, 1, 1},
             {{"parts",
               {{{"name", "lamp"},
                 {"children",
                  {{{"name", "lamp base"}, {"components", {{{"type", "BoxCollider"}}}}}}}}}}}),
       "\"parts\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(house::build_furniture(c.request, error)) << c.request.dump();
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// What the rules meet in each stage: every collider's place, size, layer
// and switches. Dressing the house must leave all of it as it was.
std::string colliders_of(Scene& scene) {
  // One line for each collider, sorted at the end so that the order of objects in the scene does
  // not matter. Identical colliders keep a line each, so losing one of them still shows. Places
  // are world values, so moving a parent shows as well.
  std::vector<std::string> lines;
  for (const auto& o : scene.objects())
    for (const auto& c : o->components()) {
      const auto* col = dynamic_cast<const Collider*>(c.get());
      if (!col) continue;
      Vec3 at = col->world_center();
      Quat q = col->world_rotation();
      Vec3 d = col->shape_dimensions();
      char buf[512];
      // Three decimals hide rounding noise; in return, a shift well below a millimetre may go
      // unnoticed. The switches are written as 0 or 1, so a collider that is merely turned off
      // changes the text too.
      std::snprintf(buf, sizeof buf,
                    "%s|%s|%.3f %.3f %.3f|%.3f %.3f %.3f %.3f|%.3f %.3f %.3f|%d%d%d%d",
                    o->path().c_str(), std::string(c->type_name()).c_str(), at.x, at.y, at.z, q.x,
                    q.y, q.z, q.w, d.x, d.y, d.z, static_cast<int>(col->layer),
                    col->is_trigger ? 1 : 0, col->enabled() ? 1 : 0, o->active_self() ? 1 : 0);
      lines.push_back(buf);
    }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// 64-bit FNV-1a, which gives the same result on every run and platform, as a stored digest
// requires; std::hash promises no such thing. Reading the bytes as unsigned keeps values above 127
// from being sign-extended before the xor.
std::uint64_t fnv(const std::string& s) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (unsigned char ch : s) h = (h ^ ch) * 0x100000001B3ull;
  return h;
}

// A label names one thing: in every stage only the sofa that a step uses
// reads "Sofa"; the other seats have names of their own.
TEST(Furniture, OnlyTheSofaOfTheStepReadsSofa) {
  for (int i = 1; i <= 15; ++i) {
    const std::string name = "scene" + std::to_string(i);
    // A new engine with an in-memory store for each stage, so nothing saved in one can affect the
    // next.
    Engine engine{SettingsStore::in_memory()};
    SceneLoader loader{std::filesystem::path(PH_TEST_DATA_DIR) / "scenes"};
    std::vector<std::string> errors;
    auto scene = loader.load(engine, name, 0, errors);
    ASSERT_TRUE(scene) << name;
    std::vector<std::string> sofas;
    for (const auto& o : scene->objects())
      if (const auto* mr = o->get<MeshRenderer>(); mr && mr->label == "Sofa")
        sofas.push_back(o->path());
    // Compares the whole list of paths: stage 5 must have exactly one such label, on the object
    // "CUBE", and a second one there fails just as any in another stage does.
    EXPECT_EQ(sofas, i == 5 ? std::vector<std::string>{"CUBE"} : std::vector<std::string>{})
        << name;
  }
}

TEST(Furniture, DressingTheHouseLeavesEveryColliderOfEveryStageAsItWas) {
  // Holds pairs of scene name and digest, separated by white space. If the file cannot be opened
  // the map stays empty, and every stage then fails against an empty string.
  const std::filesystem::path fixture =
      std::filesystem::path(PH_TEST_SOURCE_DIR) / "game/house/stage_colliders.txt";
  std::map<std::string, std::string> expected;
  {
    std::ifstream in(fixture);
    std::string scene, digest;
    while (in >> scene >> digest) expected[scene] = digest;
  }
  std::string now;
  for (int i = 1; i <= 15; ++i) {
    const std::string name = "scene" + std::to_string(i);
    Engine engine{SettingsStore::in_memory()};
    SceneLoader loader{std::filesystem::path(PH_TEST_DATA_DIR) / "scenes"};
    std::vector<std::string> errors;
    auto scene = loader.load(engine, name, 0, errors);
    ASSERT_TRUE(scene) << name << ": " << (errors.empty() ? "" : errors.front());
    const std::string list = colliders_of(*scene);
    char digest[32];
    // Always sixteen lower-case digits, padded with zeros, because the comparison is between texts
    // and not numbers.
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(fnv(list)));
    now += name + " " + digest + "\n";
    // A digest cannot say which collider changed, so a mismatch prints the stage's full list.
    EXPECT_EQ(expected[name], digest) << name << "'s colliders changed; they are now:\n" << list;
  }
  // These lines have the same form as the fixture file, so after an intended change to the
  // colliders they can replace its contents. A scene that fails to load ends the test earlier,
  // without this print.
  if (::testing::Test::HasFailure()) std::printf("digests now:\n%s", now.c_str());
}

}  // namespace
}  // namespace ph

// Every material a scene names is in the table, so no surface of the
// windowed picture silently falls back to plain.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/render/materials.hpp"
#include "engine/visual/mesh_renderer.hpp"
#include "support/game_world.hpp"

namespace ph {
namespace {

TEST(SceneMaterials, EveryNamedMaterialIsInTheTableAndTheHouseUsesThem) {
  std::ifstream in(std::string(PH_TEST_DATA_DIR) + "/scenes/materials.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto table =
      render::MaterialTable::parse(nlohmann::json::parse(text.str(), nullptr, true, true), error);
  ASSERT_TRUE(table) << error;

  test::GameWorld game;
  std::vector<std::string> scenes;
  for (const auto& [index, name] : game.engine->build_list().scenes()) scenes.push_back(name);
  ASSERT_GT(scenes.size(), 15u);
  for (const std::string& name : scenes) {
    ASSERT_TRUE(game.load(name));
    std::size_t named = 0;
    for (const auto& o : game.scene().objects())
      for (const auto& c : o->components())
        if (const auto* mr = dynamic_cast<const MeshRenderer*>(c.get());
            mr && !mr->material.empty()) {
          ++named;
          EXPECT_TRUE(table->layer(mr->material))
              << name << ": " << o->path() << " names \"" << mr->material << "\"";
        }
    // The stages stand in the house, whose walls and floors all have surfaces.
    if (name.rfind("scene", 0) == 0) {
      EXPECT_GT(named, 300u) << name;
    }
  }
}

}  // namespace
}  // namespace ph

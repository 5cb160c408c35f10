#include "engine/render/sprites.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace ph::render {
namespace {

// Which texels of a sprite's cell are inside its shape, and which darker.
std::vector<bool> mask(Atlas& atlas, const Sprite& s, int channel) {
  std::vector<bool> out;
  for (int y = 0; y < s.cell.h; ++y)
    for (int x = 0; x < s.cell.w; ++x)
      out.push_back(atlas.texel(s.cell.x + x, s.cell.y + y)[channel] > 127);
  return out;
}

// A small table of the test's own: a disc and a square, and a second disc
// under the first's name.
float disc(Vec2 p) {
  return std::hypot(p.x, p.y) - 0.8f;
}
float square(Vec2 p) {
  return std::max(std::fabs(p.x), std::fabs(p.y)) - 0.7f;
}
float nothing(Vec2) {
  return 10;
}
const SpriteDesign kTable[] = {
    {"disc", disc, nothing}, {"square", square, nothing, true, 0.3f}, {"disc", square, nothing}};

TEST(Sprites, TheEnginesOwnAndTheTablesSpritesAreEachTheirOwnShape) {
  Atlas atlas(1024, 1024);
  SpriteSheet sheet(atlas, kTable);
  for (const char* name : {"notice", "dot", "arrow", "close", "disc", "square"})
    EXPECT_NE(sheet.find(name), nullptr) << name;
  // The repeated name keeps its first design.
  EXPECT_EQ(sheet.names().size(), engine_sprite_designs().size() + 2);
  EXPECT_TRUE(sheet.find("square")->sliced);
  EXPECT_FALSE(sheet.find("disc")->sliced);

  std::set<std::vector<bool>> looks;
  for (std::string_view name : sheet.names()) {
    const Sprite* s = sheet.find(name);
    ASSERT_NE(s, nullptr) << name;
    std::vector<bool> shape = mask(atlas, *s, 0), detail = mask(atlas, *s, 1);
    auto inside = std::count(shape.begin(), shape.end(), true);
    EXPECT_GT(inside, s->cell.w * s->cell.h / 50) << name << " is all but empty";
    EXPECT_LT(inside, s->cell.w * s->cell.h) << name << " fills its whole cell";
    shape.insert(shape.end(), detail.begin(), detail.end());
    EXPECT_TRUE(looks.insert(shape).second) << name << " looks like another sprite";
  }
}

TEST(Sprites, UnknownNamesHaveNoSprite) {
  Atlas atlas(1024, 1024);
  SpriteSheet sheet(atlas, kTable);
  EXPECT_EQ(sheet.find("teapot"), nullptr);
  EXPECT_EQ(sheet.find(""), nullptr);
}

TEST(Sprites, AFullAtlasLeavesSpritesOutRatherThanOverlapping) {
  // Room for four cells: the engine's own four.
  Atlas atlas(160, 160);
  SpriteSheet sheet(atlas, kTable);
  EXPECT_NE(sheet.find("close"), nullptr);
  EXPECT_EQ(sheet.find("disc"), nullptr);
}

}  // namespace
}  // namespace ph::render

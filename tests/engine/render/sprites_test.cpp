#include "engine/render/sprites.hpp"

#include <gtest/gtest.h>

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

TEST(Sprites, EveryNamedSpriteIsItsOwnVisibleShape) {
  Atlas atlas(1024, 1024);
  SpriteSheet sheet(atlas);
  // What the HUD, the panels and the stage pieces ask for.
  for (const char* name : {"crosshair",
                           "hand",
                           "door",
                           "coin",
                           "star",
                           "slot",
                           "drop",
                           "hint",
                           "store",
                           "pause",
                           "map",
                           "minimap",
                           "stick",
                           "jump",
                           "bar",
                           "notice",
                           "lock",
                           "energy",
                           "bottle",
                           "item_trap",
                           "item_shampoo",
                           "item_pin",
                           "item_scissor",
                           "item_hammer",
                           "item_glove",
                           "item_saw",
                           "item_board",
                           "item_bomb",
                           "item_screwdriver",
                           "item_jug",
                           "item_glue",
                           "item_beehive",
                           "item_palas",
                           "item_opener",
                           "item_pillow"})
    EXPECT_NE(sheet.find(name), nullptr) << name;

  std::set<std::vector<bool>> looks;
  for (std::string_view name : SpriteSheet::names()) {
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
  SpriteSheet sheet(atlas);
  EXPECT_EQ(sheet.find("item_teapot"), nullptr);
  EXPECT_EQ(sheet.find(""), nullptr);
}

TEST(Sprites, AFullAtlasLeavesSpritesOutRatherThanOverlapping) {
  Atlas atlas(160, 160);
  SpriteSheet sheet(atlas);
  EXPECT_NE(sheet.find("crosshair"), nullptr);
  EXPECT_EQ(sheet.find("item_pillow"), nullptr);
}

}  // namespace
}  // namespace ph::render

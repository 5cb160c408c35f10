/*
 * Packs the game's sprite table into an atlas through a SpriteSheet and reads the texels back, to
 * show that each sprite is found by name and looks like no other. mask() flattens a sprite's cell
 * into booleans for one colour channel, and the test counts and compares these. The sheet also
 * holds the engine's own designs, so they go through the same checks.
 */
#include "game/art/sprite_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(GameSprites, EveryNamedSpriteIsItsOwnVisibleShape) {
  Atlas atlas(1024, 1024);
  SpriteSheet sheet(atlas, game::sprite_table());
  // What the HUD, the panels and the stage pieces ask for.
  for (const char* name :
       {"crosshair",     "hand",         "door",         "coin",         "star",
        "slot",          "drop",         "hint",         "store",        "pause",
        "map",           "minimap",      "stick",        "jump",         "sneak",
        "bar",           "notice",       "lock",         "energy",       "bottle",
        "item_trap",     "item_shampoo", "item_pin",     "item_scissor", "item_hammer",
        "item_glove",    "item_saw",     "item_board",   "item_bomb",    "item_screwdriver",
        "item_jug",      "item_glue",    "item_beehive", "item_palas",   "item_opener",
        "item_pillow",   "item_spider",  "item_cake",    "item_bat",     "item_football",
        "item_medicine", "item_spray",   "item_mouse"})
    EXPECT_NE(sheet.find(name), nullptr) << name;
  // A name the engine draws already, or one given twice, would be dropped.
  EXPECT_EQ(sheet.names().size(), engine_sprite_designs().size() + game::sprite_table().size());

  std::set<std::vector<bool>> looks;
  for (std::string_view name : sheet.names()) {
    const Sprite* s = sheet.find(name);
    ASSERT_NE(s, nullptr) << name;
    std::vector<bool> shape = mask(atlas, *s, 0), detail = mask(atlas, *s, 1);
    auto inside = std::count(shape.begin(), shape.end(), true);
    // In a 64 by 64 cell a fiftieth is 81.92 texels, so at least 82 must be inside the shape.
    EXPECT_GT(inside, s->cell.w * s->cell.h / 50) << name << " is all but empty";
    EXPECT_LT(inside, s->cell.w * s->cell.h) << name << " fills its whole cell";
    // The detail is appended only after the count above. Two sprites may then share an outline as
    // long as their darker parts differ.
    shape.insert(shape.end(), detail.begin(), detail.end());
    EXPECT_TRUE(looks.insert(shape).second) << name << " looks like another sprite";
  }
}

}  // namespace
}  // namespace ph::render

/*
 * Exercises MaterialTable, from JSON text through parsing to layer lookup, generated texels and
 * error messages. Tests that need a good table go through a shared helper, which reports a failed
 * parse and hands back a default table. Names are then looked up as layers, and a layer's texels
 * are read as rows of four-byte pixels. The bad-table test calls the parser directly and searches
 * the message it leaves behind.
 */
#include "engine/render/materials.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace ph::render {
namespace {
using nlohmann::json;

MaterialTable table(const char* text) {
  std::string error;
  auto t = MaterialTable::parse(json::parse(text), error);
  EXPECT_TRUE(t) << error;
  return t ? *t : MaterialTable();
}

TEST(Materials, NamesFindTheirLayersAndPlainIsLayerZero) {
  MaterialTable t = table(R"({"materials": {
      "oak": {"pattern": "planks", "scale": 2, "count": 8},
      "tiles": {"pattern": "tiles", "second": [100, 100, 100]}}})");
  // Two named materials and the plain layer, which the empty name finds, make three.
  EXPECT_EQ(t.size(), 3u);
  EXPECT_EQ(t.layer(""), 0);
  EXPECT_EQ(t.layer("oak"), 1);
  EXPECT_EQ(t.layer("tiles"), 2);
  EXPECT_FALSE(t.layer("marble"));
  EXPECT_FLOAT_EQ(t.materials()[1].scale, 2);
  EXPECT_EQ(pack_scale(2), 32);
}

TEST(Materials, PatternsTileAndShowTheirStructure) {
  MaterialTable t = table(R"({"materials": {
      "plain": {"pattern": "plain"}, "oak": {"pattern": "planks", "count": 4, "contrast": 1},
      "grass": {"pattern": "grass"}, "brick": {"pattern": "brick", "second": [40, 40, 40]}}})");
  constexpr int n = MaterialTable::kTextureSize;
  // Reads the first of a pixel's four bytes. Widening to size_t before multiplying keeps the index
  // arithmetic out of int.
  auto at = [&](const std::vector<std::uint8_t>& px, int x, int y) {
    return static_cast<int>(
        px[(static_cast<std::size_t>(y) * n + static_cast<std::size_t>(x)) * 4]);
  };
  for (const char* name : {"", "plain", "oak", "grass", "brick"}) {
    std::size_t layer = *t.layer(name);
    auto px = t.texels(layer);
    ASSERT_EQ(px.size(), static_cast<std::size_t>(n) * n * 4);
    // The extremes start crossed over, so the first texel read sets both of them.
    int lo = 255, hi = 0, seam = 0, inside = 0;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        lo = std::min(lo, at(px, x, y));
        hi = std::max(hi, at(px, x, y));
      }
      // Across the wrap, neighbours differ no more than neighbours inside do.
      seam = std::max(seam, std::abs(at(px, n - 1, y) - at(px, 0, y)));
      // Only the pair of columns at the middle stands for the inside. A pattern may be flat there,
      // so the check below allows a step of 40 at the wrap even when this stays 0.
      inside = std::max(inside, std::abs(at(px, n / 2, y) - at(px, n / 2 + 1, y)));
    }
    // The views compare the text; comparing the bare pointers would not.
    if (std::string_view(name) == "" || std::string_view(name) == "plain") {
      EXPECT_EQ(lo, 255) << name;  // plain stays white
      continue;
    }
    EXPECT_GT(hi - lo, 30) << "no pattern in " << name;
    EXPECT_LE(seam, std::max(inside, 40)) << "a seam at the wrap of " << name;
  }
  // Brick mortar takes the second colour.
  auto brick = t.texels(*t.layer("brick"));
  // The bound of 20 lies under the 40 the table writes, so a texel carrying the table's number
  // unchanged would not pass.
  int darkest = 255;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) darkest = std::min(darkest, at(brick, x, y));
  EXPECT_LT(darkest, 20);
}

TEST(Materials, BadTablesNameTheMaterialAndTheField) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c : {
           Case{R"({"materials": []})", "wants an object with \"materials\""},
           Case{R"({"materials": {"x": {"scale": 1}}})", "material \"x\": needs a pattern"},
           Case{R"({"materials": {"x": {"pattern": "lava"}}})", "pattern wants one of plain"},
           Case{R"({"materials": {"x": {"pattern": "tiles", "scale": 0}}})", "scale wants metres"},
           Case{R"({"materials": {"x": {"pattern": "tiles", "count": 99}}})", "count wants"},
           Case{R"({"materials": {"x": {"pattern": "tiles", "tint": [1, 2]}}})",
                "tint wants [r, g, b]"},
           Case{R"({"materials": {"x": {"pattern": "tiles", "colour": [1, 2, 3]}}})",
                "unknown field \"colour\""},
           Case{R"({"ground": "moss", "materials": {"x": {"pattern": "grass"}}})",
                "ground wants the name of a material"},
       }) {
    std::string error;
    EXPECT_FALSE(MaterialTable::parse(json::parse(c.text), error)) << c.text;
    // The message need only contain the fragment, so its wording around that may change freely.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
  }
}

}  // namespace
}  // namespace ph::render

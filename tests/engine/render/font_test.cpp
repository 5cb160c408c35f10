/*
 * Lays out text with a real font and checks where the glyphs land, then checks the UTF-8 decoder
 * on its own. The atlas and the font are shared by the fixture's tests, which only read them
 * through the layout calls.
 */
#include "engine/render/font.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace ph::render {
namespace {

// The game's own font, baked once for the suite.
class FontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    atlas = new Atlas(1024, 1024);
    std::string error;
    font = Font::load(std::string(PH_TEST_DATA_DIR) + "/fonts/DejaVuSans.ttf", *atlas, error)
               .release();
    ASSERT_TRUE(font) << error;
  }
  // The font was loaded into the atlas, so it is deleted first.
  static void TearDownTestSuite() {
    delete font;
    delete atlas;
  }

  // The size is fixed at 20, so a width measured for comparison must use 20 as well.
  static std::vector<PlacedGlyph> place(std::string_view text, TextBox box,
                                        std::string_view align) {
    std::vector<PlacedGlyph> out;
    layout_text(*font, text, box, 20, align, out);
    return out;
  }

  static Atlas* atlas;
  static Font* font;
};
Atlas* FontTest::atlas = nullptr;
Font* FontTest::font = nullptr;

TEST_F(FontTest, LinesAlignInTheirBoxAndSitInItsMiddle) {
  TextBox box{100, 50, 400, 60};
  float width = text_width(*font, "OK", 20);
  ASSERT_GT(width, 10);
  struct Case {
    const char* align;
    float left;
  };
  // The box runs from 100 to 500. A text 30 wide would start at 100, at 100 + 370 / 2 = 285, or at
  // 470.
  for (Case c :
       {Case{"left", 100}, Case{"center", 100 + (400 - width) / 2}, Case{"right", 500 - width}}) {
    auto glyphs = place("OK", box, c.align);
    ASSERT_EQ(glyphs.size(), 2u);
    // The cell starts at the pen plus the glyph's bearing, less the spread.
    float pen = glyphs[0].x - glyphs[0].glyph->x_offset * glyphs[0].scale;
    EXPECT_NEAR(pen, c.left, 0.01f) << c.align;
    float top = glyphs[0].y, bottom = glyphs[0].y + glyphs[0].glyph->cell.h * glyphs[0].scale;
    EXPECT_GT(top, 50) << c.align;
    EXPECT_LT(bottom, 110) << c.align;
  }
}

TEST_F(FontTest, LongTextWrapsAtBlanksAndKeepsLeadingOnes) {
  TextBox box{0, 0, 200, 200};
  auto one = place("Run out of the house", {0, 0, 2000, 200}, "left");
  auto wrapped = place("Run out of the house, Miss Dod is coming", box, "left");
  // Each starts at the opposite extreme so that the first glyph replaces it; y grows downwards, so
  // the lowest line has the largest value.
  float lowest = 0, highest = 1e9f;
  for (const auto& g : wrapped) {
    lowest = std::max(lowest, g.y);
    highest = std::min(highest, g.y);
    EXPECT_LT(g.x, 200) << "a glyph past the box's width";
  }
  EXPECT_GT(lowest - highest, 20) << "the text should take more than one line";
  // A blank at the start pushes the text right, as the game's messages use it.
  auto padded = place("   Run", {0, 0, 2000, 200}, "left");
  // The first placed glyph has to be the R for this to hold: blanks move the pen but place
  // nothing.
  EXPECT_GT(padded[0].x, one[0].x + 10);
}

TEST_F(FontTest, GlyphsNotInTheFontStillTakeRoom) {
  const Glyph& missing = font->glyph(U'\U0001F600');
  // Without an advance the next letter would be drawn on the same spot.
  EXPECT_GT(missing.advance, 0);
}

TEST(Utf8, DecodesAndReplacesBadBytes) {
  struct Case {
    std::string text;
    std::u32string want;
  };
  // A bad byte costs one replacement and decoding resumes at the next, so the z survives. The
  // sequence cut after two of its three bytes gives two replacements, one for each byte.
  for (const Case& c : {Case{"abc", U"abc"}, Case{"caf\xc3\xa9", U"caf\u00e9"},
                        Case{"\xe2\x82\xac!", U"\u20ac!"}, Case{"\xf0\x9f\x98\x80", U"\U0001F600"},
                        Case{"a\xffz", U"a\uFFFDz"}, Case{"cut \xe2\x82", U"cut \uFFFD\uFFFD"}})
    EXPECT_EQ(decode_utf8(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace ph::render

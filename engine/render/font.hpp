#pragma once
// Text for the HUD: one TrueType font whose glyphs go into the UI atlas as
// distance fields (stb_truetype), so one bake serves every size. Glyphs are
// baked on first use; printable ASCII and Latin-1 are baked at load.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/atlas.hpp"

namespace ph::render {

struct Glyph {
  AtlasRect cell;  // empty for blanks
  // Cell's top left from the pen, and the pen's advance, in baked pixels.
  float x_offset = 0, y_offset = 0, advance = 0;
};

class Font {
 public:
  // Baked em size, in pixels.
  static constexpr float kBakeSize = 40;

  // Null (with `error`) if the file cannot be read or is not a font.
  static std::unique_ptr<Font> load(const std::filesystem::path& file, Atlas& atlas,
                                    std::string& error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The glyph of a code point (a box for code points the font lacks).
  const Glyph& glyph(char32_t codepoint);
  float kerning(char32_t left, char32_t right) const;
  // Per em: the line's height, and the baseline below the line's top.
  float line_height() const { return line_height_; }
  float ascent() const { return ascent_; }

 private:
  struct Impl;
  Font(std::unique_ptr<Impl> impl, Atlas& atlas);

  std::unique_ptr<Impl> impl_;
  Atlas& atlas_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  // The font's kerning lookups are searches; the HUD asks for the same
  // pairs every frame.
  mutable std::unordered_map<std::uint64_t, float> kerning_;
  float line_height_ = 1.2f;
  float ascent_ = 0.9f;
};

// Decodes UTF-8; bad bytes read as U+FFFD.
std::u32string decode_utf8(std::string_view text);
void decode_utf8(std::string_view text, std::u32string& out);

// Where the glyphs of a text go in a rectangle (window pixels, y down):
// words wrap at its width, lines are centred on its height, each line is
// aligned "left", "center" or "right".
struct PlacedGlyph {
  const Glyph* glyph;
  float x, y;   // top left of its cell
  float scale;  // window pixels per baked pixel
};
struct TextBox {
  float x, y, w, h;
};
void layout_text(Font& font, std::string_view text, const TextBox& box, float size_px,
                 std::string_view align, std::vector<PlacedGlyph>& out);
// The width of one line of text at `size_px`, without wrapping.
float text_width(Font& font, std::string_view text, float size_px);

}  // namespace ph::render

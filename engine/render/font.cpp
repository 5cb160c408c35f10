/*
 * Loads a TrueType file, bakes its glyphs as distance fields into the shared atlas, and turns
 * UTF-8 text into placed glyphs. Glyphs and kerning pairs are measured in pixels at kBakeSize and
 * cached; drawing sizes only scale them. layout_text() and text_width() decode into the same
 * per-thread scratch string, then measure through Font, so measuring text can itself bake new
 * glyphs into the atlas.
 */
#include "engine/render/font.hpp"

#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/log.hpp"

namespace ph::render {

struct Font::Impl {
  // info keeps pointers into these bytes, so they must stay unchanged for as long as the font is
  // used.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float bake_scale = 1;  // font units to baked pixels
  bool full_logged = false;
};

std::unique_ptr<Font> Font::load(const std::filesystem::path& file, Atlas& atlas,
                                 std::string& error) {
  auto impl = std::make_unique<Impl>();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the font " + file.string();
    return nullptr;
  }
  impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  int offset = impl->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
    error = file.string() + " is not a TrueType font";
    return nullptr;
  }
  impl->bake_scale = stbtt_ScaleForMappingEmToPixels(&impl->info, kBakeSize);
  std::unique_ptr<Font> font(new Font(std::move(impl), atlas));
  for (char32_t c = 32; c < 127; ++c) font->glyph(c);
  return font;
}

Font::Font(std::unique_ptr<Impl> impl, Atlas& atlas) : impl_(std::move(impl)), atlas_(atlas) {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
  float per_em = stbtt_ScaleForMappingEmToPixels(&impl_->info, 1);
  // descent is negative below the baseline, so subtracting it adds: 800, -200 and 100 in a
  // 1000-unit em give 1.1.
  line_height_ = static_cast<float>(ascent - descent + gap) * per_em;
  ascent_ = static_cast<float>(ascent) * per_em;
}

Font::~Font() = default;

// A glyph that finds no room is cached too, with an empty cell: it keeps its advance, is not
// retried, and the warning appears once per font.
const Glyph& Font::glyph(char32_t codepoint) {
  if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
  Glyph g;
  const stbtt_fontinfo& info = impl_->info;
  int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
  g.advance = static_cast<float>(advance) * impl_->bake_scale;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  // kSpread texels of padding leave room for the field outside the outline. The edge is stored as
  // 128 and each texel of distance changes it by 128/6, about 21, so the value runs out 6 texels
  // away on either side. Blanks yield no bitmap.
  unsigned char* sdf = stbtt_GetGlyphSDF(&info, impl_->bake_scale, index, Atlas::kSpread, 128,
                                         128.0f / Atlas::kSpread, &w, &h, &xoff, &yoff);
  if (sdf) {
    if (auto cell = atlas_.allocate(w, h)) {
      g.cell = *cell;
      g.x_offset = static_cast<float>(xoff);
      g.y_offset = static_cast<float>(yoff);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          std::uint8_t* t = atlas_.texel(cell->x + x, cell->y + y);
          t[0] = sdf[y * w + x];
          t[1] = 0;
        }
    } else if (!impl_->full_logged) {
      impl_->full_logged = true;
      log_warn("render: the UI atlas is full; some characters will not show");
    }
    stbtt_FreeSDF(sdf, nullptr);
  }
  // References into an unordered_map survive later insertions, which lets PlacedGlyph keep
  // pointers to glyphs while more are baked.
  return glyphs_.emplace(codepoint, g).first->second;
}

float Font::kerning(char32_t left, char32_t right) const {
  std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
  if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
  int k =
      stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right));
  float px = static_cast<float>(k) * impl_->bake_scale;
  kerning_.emplace(key, px);
  return px;
}

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  decode_utf8(text, out);
  return out;
}

void decode_utf8(std::string_view text, std::u32string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte give the number of continuation bytes; a stray continuation
    // byte gives -1. For C3 A9, extra is 1, the mask leaves 3, and 3 << 6 | 0x29 makes E9.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
    char32_t cp = extra >= 0 ? (b & (0x7f >> extra)) : 0;
    for (int k = 1; ok && k <= extra; ++k) {
      auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      ok = (c >> 6) == 2;
      cp = (cp << 6) | (c & 0x3f);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      // Only one byte is skipped, so a valid character right after a broken sequence is still
      // decoded.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
}

namespace {

struct Line {
  std::size_t begin, end;
  float width;
};

float run_width(Font& font, const std::u32string& s, std::size_t begin, std::size_t end) {
  float w = 0;
  for (std::size_t i = begin; i < end; ++i) {
    w += font.glyph(s[i]).advance;
    if (i + 1 < end) w += font.kerning(s[i], s[i + 1]);
  }
  return w;
}

// Greedy wrapping at blanks; a word longer than the width stands alone.
void wrap(Font& font, const std::u32string& s, float max_width, std::vector<Line>& lines) {
  std::size_t start = 0;
  // With <= an empty text or a trailing newline still gives one last, empty line.
  while (start <= s.size()) {
    std::size_t nl = s.find(U'\n', start);
    std::size_t para_end = nl == std::u32string::npos ? s.size() : nl;
    std::size_t line_begin = start;
    std::size_t i = start;
    std::size_t last_break = std::u32string::npos;
    while (i < para_end) {
      if (s[i] == U' ' && i > line_begin) last_break = i;
      float w = run_width(font, s, line_begin, i + 1);
      // A blank may hang over the edge without breaking the line. Without an earlier blank there
      // is no place to break, so the word runs on. After a break i returns to the new line's
      // start, and the blank itself belongs to neither line.
      if (w > max_width && s[i] != U' ' && last_break != std::u32string::npos) {
        lines.push_back({line_begin, last_break, run_width(font, s, line_begin, last_break)});
        line_begin = last_break + 1;
        i = line_begin;
        last_break = std::u32string::npos;
        continue;
      }
      ++i;
    }
    lines.push_back({line_begin, para_end, run_width(font, s, line_begin, para_end)});
    if (nl == std::u32string::npos) break;
    start = nl + 1;
  }
}

// Kept from call to call, so laying out the HUD each frame allocates nothing.
thread_local std::u32string scratch_text;
thread_local std::vector<Line> scratch_lines;

}  // namespace

float text_width(Font& font, std::string_view text, float size_px) {
  std::u32string& s = scratch_text;
  decode_utf8(text, s);
  return run_width(font, s, 0, s.size()) * size_px / Font::kBakeSize;
}

// Appends to out, so one vector can collect several texts. Wrapping is done in baked pixels: a
// 200-pixel box at size 20 has scale 0.5 and wraps at 400.
void layout_text(Font& font, std::string_view text, const TextBox& box, float size_px,
                 std::string_view align, std::vector<PlacedGlyph>& out) {
  if (text.empty() || size_px <= 0) return;
  std::u32string& s = scratch_text;
  decode_utf8(text, s);
  float scale = size_px / Font::kBakeSize;
  std::vector<Line>& lines = scratch_lines;
  lines.clear();
  wrap(font, s, box.w / scale, lines);
  float line_px = font.line_height() * size_px;
  float top = box.y + (box.h - line_px * static_cast<float>(lines.size())) / 2;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    float width = line.width * scale;
    float x = align == "left"    ? box.x
              : align == "right" ? box.x + box.w - width
                                 : box.x + (box.w - width) / 2;
    float baseline = std::round(top + line_px * static_cast<float>(l) + font.ascent() * size_px);
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const Glyph& g = font.glyph(s[i]);
      if (g.cell.w > 0)
        out.push_back({&g, x + g.x_offset * scale, baseline + g.y_offset * scale, scale});
      x += g.advance * scale;
      if (i + 1 < line.end) x += font.kerning(s[i], s[i + 1]) * scale;
    }
  }
}

}  // namespace ph::render

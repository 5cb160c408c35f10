/*
 * Turns a JSON table into named materials and paints each one's pattern as a square of RGBA
 * texels. Parsing stops at the first bad field with a message; a material's place in the table is
 * its layer number, with plain white held at layer 0. Painting depends only on the material and
 * the texel: seeded hashes feed repeating noise, the pattern shapes that into a colour factor, and
 * tint and byte packing come last. The same table therefore gives the same texels.
 */
#include "engine/render/materials.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

namespace ph::render {
namespace {
using nlohmann::json;

// The names parse() accepts, listed in its error message in this order. A new Pattern needs an
// entry here, with the array size raised, and a case in shade(), which otherwise falls through to
// white.
constexpr std::array<std::pair<std::string_view, Pattern>, 13> kPatterns = {{
    {"plain", Pattern::plain},
    {"planks", Pattern::planks},
    {"wood", Pattern::wood},
    {"tiles", Pattern::tiles},
    {"carpet", Pattern::carpet},
    {"wallpaper", Pattern::wallpaper},
    {"plaster", Pattern::plaster},
    {"brick", Pattern::brick},
    {"roof", Pattern::roof},
    {"grass", Pattern::grass},
    {"fabric", Pattern::fabric},
    {"metal", Pattern::metal},
    {"gravel", Pattern::gravel},
}};

// Mixes two coordinates and a seed by multiplying and xor-shifting. Unsigned arithmetic wraps by
// definition, so overflow is expected; changing a constant repaints the patterns.
std::uint32_t hash(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b * 0x85EBCA77u + seed * 0xC2B2AE3Du);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Keeps the low 24 bits, which a float holds exactly, so the result runs from 0 to 1 with both
// ends possible.
float hash01(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
  return static_cast<float>(hash(a, b, seed) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float smooth(float t) {
  return t * t * (3 - 2 * t);
}

// Value noise that repeats every `period` lattice cells, so patterns tile.
float noise(float x, float y, int period, std::uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  auto wrap = [period](float v) {
    // The remainder of a negative number is negative or zero in C++, hence the added period. With
    // period 4, x = 3.5 blends lattice points 3 and 0, which joins a tile's right edge to its
    // left.
    int i = static_cast<int>(v) % period;
    return static_cast<std::uint32_t>(i < 0 ? i + period : i);
  };
  std::uint32_t x0 = wrap(fx), y0 = wrap(fy), x1 = wrap(fx + 1), y1 = wrap(fy + 1);
  float tx = smooth(x - fx), ty = smooth(y - fy);
  float a = hash01(x0, y0, seed), b = hash01(x1, y0, seed);
  float c = hash01(x0, y1, seed), d = hash01(x1, y1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// A few octaves, about 0..1, repeating over the unit tile (u, v in 0..1).
float fbm(float u, float v, int base, int octaves, std::uint32_t seed) {
  // The period doubles together with the scale of u and v, so each octave still repeats over the
  // unit tile. Base 4 with 3 octaves has periods 4, 8 and 16 and weights 0.5, 0.25 and 0.125;
  // dividing by their sum, 0.875, restores the 0..1 range. With no octaves that would be 0 by 0.
  float sum = 0, weight = 0.5f, total = 0;
  int period = base;
  for (int o = 0; o < octaves; ++o) {
    sum += weight * noise(u * static_cast<float>(period), v * static_cast<float>(period), period,
                          seed + static_cast<std::uint32_t>(o) * 101u);
    total += weight;
    weight *= 0.5f;
    period *= 2;
  }
  return sum / total;
}

// Distance to the nearest edge of the cell a coordinate lies in, 0..0.5.
float edge(float t);

// Whether `t` (in cells, `cells` of them across the tile) lies on a line
// `share` of a cell wide; never thinner than a texel, so no line is lost.
bool on_line(float t, float share, float cells) {
  // Neighbouring texels are cells / kTextureSize of a cell apart, so 0.55 of that to each side
  // catches at least one texel centre. At 4 cells a share of 0.06 gives 0.03, above the minimum of
  // about 0.017; at 32 cells the minimum, 0.1375, wins.
  return edge(t) < std::max(share * 0.5f, 0.55f * cells / MaterialTable::kTextureSize);
}

float edge(float t) {
  float f = t - std::floor(t);
  return std::min(f, 1 - f);
}

struct Rgb {
  float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// One texel of a pattern at (u, v) in the unit tile, before tint.
Rgb shade(const Material& m, float u, float v) {
  const Rgb white{1, 1, 1};
  const Rgb second{m.second[0], m.second[1], m.second[2]};
  const float k = m.contrast;
  const auto n = static_cast<float>(std::max(m.count, 1));
  const std::uint32_t s = m.seed;
  auto grey = [](float g) { return Rgb{g, g, g}; };
  switch (m.pattern) {
    case Pattern::plain:
      return white;
    case Pattern::planks: {
      // Boards along u, each with its own shade, grain and staggered ends.
      float row = std::floor(v * n);
      auto r = static_cast<std::uint32_t>(row);
      float shift = hash01(r, 7, s);
      float along = u + shift;
      // Doubling gives two board ends per row. One tile along u moves this by exactly 2, so the
      // ends line up across the tile's edge whatever the row's shift.
      float board_end = on_line(along * 2, m.line * 0.5f, 2) ? 1.0f : 0.0f;
      float seam = on_line(v * n, m.line, n) ? 1.0f : 0.0f;
      float grain =
          fbm(along, v * n * 0.25f + row * 0.37f, 2, 3, s + r) * 0.6f +
          0.4f * (0.5f + 0.5f * std::sin((v * n * 9 + fbm(along, v, 4, 2, s) * 6) * 3.1f));
      float tone = 0.82f + 0.18f * hash01(r, 3, s);
      // Contrast scales the grain alone; a seam or board end loses 55 per cent of its light even
      // at contrast 0.
      float g = tone * (1 - k * 0.35f * grain) * (1 - 0.55f * std::max(seam, board_end));
      return grey(g);
    }
    case Pattern::wood: {
      float warp = fbm(u, v, 2, 3, s) * 3;
      float ring = 0.5f + 0.5f * std::sin((v * n * 6 + warp) * 3.14159f);
      float fine = fbm(u * 0.5f, v * 4, 8, 2, s + 9);
      return grey(1 - k * (0.3f * ring + 0.15f * fine));
    }
    case Pattern::tiles: {
      bool grout = on_line(u * n, m.line, n) || on_line(v * n, m.line, n);
      // Grout skips the tone and glaze, but texels() still multiplies it by the tint.
      if (grout) return second;
      auto cx = static_cast<std::uint32_t>(u * n), cy = static_cast<std::uint32_t>(v * n);
      float tone = 1 - k * 0.12f * hash01(cx, cy, s);
      float glaze = 1 - k * 0.06f * fbm(u, v, 8, 2, s);
      return grey(tone * glaze);
    }
    case Pattern::carpet: {
      // Texel centres times the texture size truncate back to the texel's own indices, so each
      // texel has its own pile value.
      float pile = hash01(static_cast<std::uint32_t>(u * MaterialTable::kTextureSize),
                          static_cast<std::uint32_t>(v * MaterialTable::kTextureSize), s);
      float blotch = fbm(u, v, 4, 3, s + 5);
      return grey(1 - k * (0.25f * pile + 0.2f * blotch));
    }
    case Pattern::wallpaper: {
      // Stripes with a small motif between them, in the second colour.
      float across = u * n;
      // Stripes lie on the cell borders, 0.12 of a cell to each side. The motif is a diamond in
      // the cell's middle, the shape that a limit on |cu| + |cv| cuts out.
      float stripe = edge(across) < 0.12f ? 1.0f : 0.0f;
      float cu = across - std::floor(across) - 0.5f;
      float cv = v * n - std::floor(v * n) - 0.5f;
      float d = std::abs(cu) + std::abs(cv);
      float motif = d < 0.18f ? 1.0f : 0.0f;
      Rgb base = grey(1 - 0.05f * fbm(u, v, 8, 2, s));
      return mix(base, second, k * std::max(stripe * 0.8f, motif));
    }
    case Pattern::plaster: {
      float g = fbm(u, v, 4, 4, s);
      return grey(1 - k * 0.18f * g);
    }
    case Pattern::brick: {
      float rows = n * 2;
      float row = std::floor(v * rows);
      float offset = static_cast<int>(row) % 2 == 0 ? 0.0f : 0.5f;
      float across = u * n + offset;
      // Bricks are twice as long as high, so upright joints take half the share: both kinds come
      // out line / (2n) of the tile thick, unless the one-texel minimum applies. The even number
      // of rows keeps the half-brick stagger in step where tiles meet.
      bool mortar = on_line(v * rows, m.line, rows) || on_line(across, m.line * 0.5f, n);
      if (mortar) return second;
      auto b =
          static_cast<std::uint32_t>(std::floor(across)) * 31u + static_cast<std::uint32_t>(row);
      float tone = 1 - k * (0.25f * hash01(b, 1, s) + 0.15f * fbm(u, v, 16, 2, s));
      return grey(tone);
    }
    case Pattern::roof: {
      float rows = n;
      float row = std::floor(v * rows);
      float offset = static_cast<int>(row) % 2 == 0 ? 0.0f : 0.5f;
      float in_row = v * rows - row;  // 0 at the lower lip
      float across = u * n + offset;
      bool gap = on_line(across, m.line * 0.5f, n);
      auto t =
          static_cast<std::uint32_t>(std::floor(across)) * 17u + static_cast<std::uint32_t>(row);
      // Brightness climbs from 0.7 at the lower lip towards 1 at the top of the row, which makes
      // rows look overlapped; gaps then keep 60 per cent of it.
      float g = (0.7f + 0.3f * in_row) * (1 - k * 0.2f * hash01(t, 2, s));
      return grey(gap ? g * 0.6f : g);
    }
    case Pattern::grass: {
      // Tufts a few texels wide, lighter and darker, with dry patches.
      float blade = fbm(u, v * 0.5f, 32, 2, s);
      // Below 0.375 a patch adds no yellow, as patch * 1.6 - 0.6 is clamped at 0; a patch of 0.7
      // blends in 0.52.
      float patch = fbm(u, v, 4, 3, s + 1);
      Rgb c = grey(1 - k * (0.35f * blade + 0.25f * patch));
      // Dry patches lean yellow.
      return mix(c, Rgb{c.r * 1.15f, c.g * 1.05f, c.b * 0.7f},
                 std::clamp(patch * 1.6f - 0.6f, 0.0f, 1.0f));
    }
    case Pattern::fabric: {
      float wu = 0.5f + 0.5f * std::sin(u * n * 2 * 3.14159f * 8);
      float wv = 0.5f + 0.5f * std::sin(v * n * 2 * 3.14159f * 8);
      // A checkerboard picks the wave along u or the one along v, so threads seem to pass over and
      // under each other.
      float weave = (static_cast<int>(u * n * 8) + static_cast<int>(v * n * 8)) % 2 == 0 ? wu : wv;
      float fuzz = fbm(u, v, 8, 2, s);
      return grey(1 - k * (0.2f * weave + 0.12f * fuzz));
    }
    case Pattern::metal: {
      float streak = fbm(u * 0.1f, v * 8, 16, 2, s);
      float speck = hash01(static_cast<std::uint32_t>(u * MaterialTable::kTextureSize),
                           static_cast<std::uint32_t>(v * MaterialTable::kTextureSize), s);
      return grey(1 - k * (0.18f * streak + 0.05f * speck));
    }
    case Pattern::gravel: {
      float stones = fbm(u, v, 16, 2, s);
      float speck = hash01(static_cast<std::uint32_t>(u * MaterialTable::kTextureSize),
                           static_cast<std::uint32_t>(v * MaterialTable::kTextureSize), s);
      return grey(1 - k * (0.3f * stones + 0.15f * speck));
    }
  }
  return white;
}

// Clamped before the cast, since a factor such as the grass's 1.15 on red can pass 1 and would not
// fit a byte. 0.5 becomes 128.
std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// A failure can leave `out` partly written; parse() then gives up the whole table, so that colour
// goes no further. A byte of 128 becomes about 0.22.
bool read_colour(const json& v, float out[3]) {
  if (!v.is_array() || v.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!v[static_cast<std::size_t>(i)].is_number()) return false;
    double c = v[static_cast<std::size_t>(i)].get<double>();
    if (c < 0 || c > 255) return false;
    // Written as sRGB bytes, kept as linear factors.
    out[i] = std::pow(static_cast<float>(c) / 255.0f, 2.2f);
  }
  return true;
}

}  // namespace

// 1.5 m packs to 24, and 0.1 m to 2, which stands for 0.125 m. The lower bound keeps tiny scales
// from packing to 0, and the 0.1 to 15 that parse() allows stays below the upper one.
std::uint8_t pack_scale(float metres) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(metres * 16), 1L, 255L));
}

MaterialTable::MaterialTable() {
  Material plain;
  plain.name = "";
  materials_.push_back(plain);
}

std::optional<MaterialTable> MaterialTable::parse(const json& doc, std::string& error) {
  MaterialTable table;
  if (!doc.is_object() || !doc.contains("materials") || !doc["materials"].is_object()) {
    error = "wants an object with \"materials\": {name: {...}}";
    return std::nullopt;
  }
  // The library's default object type walks its keys in sorted order, so layers follow the names
  // and not the order in the text. Adding a material can shift the layers and default seeds of
  // those sorted after it.
  for (const auto& [material_name, d] : doc["materials"].items()) {
    const std::string& name = material_name;  // lambdas cannot capture a structured binding
    auto fail = [&](const std::string& what) {
      error = "material \"" + name + "\": " + what;
      return std::nullopt;
    };
    if (name.empty()) return fail("needs a name");
    if (!d.is_object()) return fail("wants an object");
    Material m;
    m.name = name;
    m.seed = static_cast<std::uint32_t>(table.materials_.size());
    for (const auto& [key, value] : d.items()) {
      const nlohmann::json& v = value;
      if (key == "pattern") {
        // A value that is not a string matches no entry, so it ends in the same message as an
        // unknown name.
        auto it = std::find_if(kPatterns.begin(), kPatterns.end(), [&](const auto& p) {
          return v.is_string() && p.first == v.get<std::string>();
        });
        if (it == kPatterns.end()) {
          std::string names;
          for (const auto& p : kPatterns)
            names += (names.empty() ? "" : ", ") + std::string(p.first);
          return fail("pattern wants one of " + names);
        }
        m.pattern = it->second;
      } else if (key == "scale") {
        if (!v.is_number() || v.get<double>() < 0.1 || v.get<double>() > 15)
          return fail("scale wants metres from 0.1 to 15");
        m.scale = v.get<float>();
      } else if (key == "contrast") {
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1)
          return fail("contrast wants a number from 0 to 1");
        m.contrast = v.get<float>();
      } else if (key == "count") {
        if (!v.is_number_integer() || v.get<int>() < 1 || v.get<int>() > 32)
          return fail("count wants a whole number from 1 to 32");
        m.count = v.get<int>();
      } else if (key == "line") {
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 0.5)
          return fail("line wants a share from 0 to 0.5");
        m.line = v.get<float>();
      } else if (key == "tint" || key == "second") {
        if (!read_colour(v, key == "tint" ? m.tint : m.second))
          return fail(key + " wants [r, g, b] from 0 to 255");
      } else if (key == "seed") {
        if (!v.is_number_unsigned()) return fail("seed wants a whole number");
        m.seed = v.get<std::uint32_t>();
      } else if (key == "about") {
        // A note for people reading the table.
      } else {
        return fail("unknown field \"" + key + "\"");
      }
    }
    if (!d.contains("pattern")) return fail("needs a pattern");
    // The size counts the plain entry, so the last material accepted gets layer 254 and the cast
    // in layer() loses nothing.
    if (table.materials_.size() >= 255) return fail("more than 254 materials");
    table.materials_.push_back(std::move(m));
  }
  // Looked up after the loop, once the materials it may name are all in the table.
  if (doc.contains("ground")) {
    const json& g = doc["ground"];
    if (!g.is_string() || !table.layer(g.get<std::string>())) {
      error = "ground wants the name of a material in the table";
      return std::nullopt;
    }
    table.ground_ = g.get<std::string>();
  }
  return table;
}

std::optional<std::uint8_t> MaterialTable::layer(std::string_view name) const {
  if (name.empty()) return std::uint8_t{0};
  for (std::size_t i = 1; i < materials_.size(); ++i)
    if (materials_[i].name == name) return static_cast<std::uint8_t>(i);
  return std::nullopt;
}

// A layer outside the table throws from at(). The result is 128 * 128 * 4 = 65536 bytes, row by
// row from the lowest v.
std::vector<std::uint8_t> MaterialTable::texels(std::size_t layer) const {
  const Material& m = materials_.at(layer);
  constexpr int n = kTextureSize;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(n) * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Sampling at texel centres, from 0.5 / 128 to 127.5 / 128, leaves one even step between the
      // last texel of a tile and the first of the next.
      float u = (static_cast<float>(x) + 0.5f) / n, v = (static_cast<float>(y) + 0.5f) / n;
      Rgb c = shade(m, u, v);
      std::uint8_t* t = &out[(static_cast<std::size_t>(y) * n + static_cast<std::size_t>(x)) * 4];
      t[0] = to_byte(c.r * m.tint[0]);
      t[1] = to_byte(c.g * m.tint[1]);
      t[2] = to_byte(c.b * m.tint[2]);
      t[3] = 255;
    }
  return out;
}

}  // namespace ph::render

#pragma once
// Materials: named surface patterns made by the game itself from a table in
// scenes/materials.json, so that a room or a prop names "oak planks" rather
// than carrying a picture. Each material is a tileable pattern generated at
// start-up; the renderer maps it in world space (no hand-made texture
// coordinates), so a material only says how many metres one tile covers.
//
// A pattern multiplies the renderer's own colour: grey patterns keep the
// object's colour and add grain, tiles or weave; a pattern given colours (a
// wallpaper's motif) brings its own hues. See scenes/materials.json for the
// patterns and their parameters.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ph::render {

enum class Pattern : std::uint8_t {
  plain,
  planks,
  wood,
  tiles,
  carpet,
  wallpaper,
  plaster,
  brick,
  roof,
  grass,
  fabric,
  metal,
  gravel,
};

struct Material {
  std::string name;
  Pattern pattern = Pattern::plain;
  float scale = 1;        // metres one tile of the pattern covers
  float contrast = 0.5f;  // 0: flat, 1: the pattern at full strength
  int count = 4;          // boards, tiles, stripes or bricks across one tile
  float line = 0.06f;     // grout, mortar or seam width, as a share of a cell
  float tint[3] = {1, 1, 1};
  float second[3] = {0.8f, 0.8f, 0.8f};  // second colour (grout, motif, mortar)
  std::uint32_t seed = 1;
};

class MaterialTable {
 public:
  static constexpr int kTextureSize = 128;
  // Layer 0 is plain white: what renderers without a material use.
  MaterialTable();

  // Reads the table; nothing with `error` naming the material and field.
  static std::optional<MaterialTable> parse(const nlohmann::json& doc, std::string& error);

  // Layer of a material by name; 0 (plain) for an empty name, nothing for an
  // unknown one.
  std::optional<std::uint8_t> layer(std::string_view name) const;
  const std::vector<Material>& materials() const { return materials_; }
  // The material of the ground the renderer lays all round ("ground" in
  // the table); empty for plain.
  const std::string& ground() const { return ground_; }
  std::size_t size() const { return materials_.size(); }

  // The pattern as RGBA texels, kTextureSize square, tileable; each channel
  // a factor on the object's colour, in linear light.
  std::vector<std::uint8_t> texels(std::size_t layer) const;

 private:
  std::vector<Material> materials_;
  std::string ground_;
};

// Metres per tile packed into a byte for the vertex data (1/16 m steps).
std::uint8_t pack_scale(float metres);

}  // namespace ph::render

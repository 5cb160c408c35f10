#include "game/art/hud_look.hpp"

#include "game/art/sprite_table.hpp"

namespace game {

ph::render::HudSettings hud_settings() {
  ph::render::HudSettings hud;
  hud.map_canvas = "Gameplay1minmap";
  hud.map_element = "minimap view";
  // The teacher first, so the player's arrow lies over her when they meet;
  // she is dimmed while on the other floor.
  ph::render::MapMarker teacher;
  teacher.name = "Enemy";
  teacher.sprite = "dot";
  teacher.color = {0.95f, 0.15f, 0.15f, 1};
  teacher.metres = 1.3f;
  teacher.min_pixels = 10;
  teacher.other_floor_alpha = 0.45f;
  ph::render::MapMarker player;
  player.tag = "Player";
  player.sprite = "arrow";
  player.color = {1.0f, 0.9f, 0.2f, 1};
  player.metres = 2.4f;
  player.min_pixels = 16;
  player.followed = true;
  hud.map_markers = {teacher, player};
  // The house's two storeys: ground 0..3 m, upper 3.2..6.2 m.
  hud.map_layout.floor_bases = {0.0f, 3.2f};
  hud.map_layout.storey_height = 3.0f;
  hud.map_layout.span = 30.0f;
  // The "minimap" sprite's frame: a tenth of its half side, inside its cell.
  using Sheet = ph::render::SpriteSheet;
  hud.map_frame = 0.1f * (Sheet::kInner / 2) / Sheet::kCell;
  hud.sprites = sprite_table();
  return hud;
}

}  // namespace game

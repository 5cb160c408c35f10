#pragma once
// The game's sprites: the HUD's buttons, panels and bars, the coin, star and
// energy icons and one icon for each item the player can carry.
#include <span>

#include "engine/render/sprites.hpp"

namespace game {

std::span<const ph::render::SpriteDesign> sprite_table();

}  // namespace game

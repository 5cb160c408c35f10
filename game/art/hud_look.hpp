#pragma once
// How the game's HUD looks to the renderer: its sprites and its mini-map
// (which canvas holds it, and the marks for the player and the teacher).
#include "engine/render/hud.hpp"

namespace game {

ph::render::HudSettings hud_settings();

}  // namespace game

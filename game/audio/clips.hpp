#pragma once
// The game's sounds: clicks, steps, doors, the bell, the pranks' noises and
// the music, synthesised into the engine's clip library.
#include <vector>

#include "engine/audio/clip_library.hpp"

namespace game {

// The game's clips, made afresh (the same every time).
std::vector<ph::Clip> make_clips();
// Adds the game's clips; adding them again changes nothing.
void register_clips();

}  // namespace game

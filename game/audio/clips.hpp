#pragma once
// The game's sounds: clicks, steps, doors, the bell, the pranks' noises and
// the music, synthesised into the engine's clip library.
namespace game {

// Adds the game's clips; adding them again changes nothing.
void register_clips();

}  // namespace game

#pragma once
// The prank chain of a stage, read from the stage's story, for tools
// that play a stage as a player would (the autoplay bot).
#include <string>
#include <vector>

namespace game {

// The codes a player's presses run, in order: the stage's steps by number,
// plus a step pressed again where the game needs it (stage 5 comes back to
// the sofa once the cushion is held). Empty for a stage without steps.
std::vector<std::string> chain_codes(int stage);

}  // namespace game

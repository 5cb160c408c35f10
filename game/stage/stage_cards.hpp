#pragma once
namespace ph {
class GeneratorRegistry;
}

namespace game {

// Adds the "stage_cards" generator, which builds the stage selection's cards
// from one card description.
void register_stage_cards_generator(ph::GeneratorRegistry& generators);

}  // namespace game

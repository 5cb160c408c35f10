#pragma once
namespace ph {
class GeneratorRegistry;
}

namespace ph::house {

// Adds the "house" generator, which scene files use to build the house from
// its room list, and "furniture", which builds a piece from its parts.
void register_house_generator(GeneratorRegistry& generators);

}  // namespace ph::house

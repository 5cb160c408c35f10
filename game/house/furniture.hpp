#pragma once
// Furniture built from parts. A scene file lists
//   { "generate": "furniture", "kind": "table", "name": "kitchen table",
//     "position": [7.75, 0, 2.3], "size": [0.8, 0.75, 0.8], "color": [200, 170, 120],
//     "label": "Table", "material": "wood" }
// and gets one object at `position` (the foot centre) with a BoxCollider of
// `size` standing on it, as a plain box would have, and the look of the
// piece: a labelled renderer for its main part and children that are
// renderers only (legs, cushions, doors, handles), all inside or just on the
// box, so the rules and the paths meet the same box as before.
//
// Optional: "facing" ("north", "south", "east", "west": where its front
// looks; default south), "accent" (a second colour: blanket, cushions,
// worktop), "with" (extras: "chairs", "drawers", "sink", "hob", "oven",
// "jars", "mirror", "arms").
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace ph::house {

// The kinds the generator knows, for its error message.
const char* furniture_kinds();

// The object description, or nothing with `error` set (naming the key).
std::optional<nlohmann::json> build_furniture(const nlohmann::json& request, std::string& error);

}  // namespace ph::house

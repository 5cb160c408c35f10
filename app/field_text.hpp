#pragma once
// Fields of a running scene in the scenario language. A field's value comes
// as the scene file spells it (JSON) and is shown as queries show values:
// numbers as today (decimals to two places), bools 0/1, an object reference
// as its name or "-", strings quoted, arrays "[a, b]" and objects "{k: v}".
// Values typed in a scenario are read back the same way.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/query_value.hpp"
#include "app/scenario_words.hpp"

namespace ph::app {

// How `field` shows a value; `reference`: its strings name objects.
QueryValue field_query_value(const nlohmann::json& value, bool reference);

// The words of a `setfield` value as scene-file JSON. A single quoted word is
// a string; otherwise lists in brackets, objects in braces, quoted strings,
// numbers, true/false, null or "-" (no object), and other words as strings.
// `like` is the field's current value: where it holds a bool, 0 and 1 are
// taken as false and true, so what `field` shows can be set back.
std::optional<nlohmann::json> parse_field_words(const std::vector<Word>& words,
                                                const nlohmann::json& like, std::string& error);

}  // namespace ph::app

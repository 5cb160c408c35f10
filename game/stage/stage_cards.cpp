// The "stage_cards" generator: the stage selection's cards from one
// card description.
//   { "generate": "stage_cards", "count": 15, "columns": [-380, 0, 380],
//     "page_y": [-20, 588], "tints": [[60, 90, 150], ...], "open": [1],
//     "card": { "name": "LOCK{n}", ... } }
// Card n (from 1) is the card description with, in its strings, "{n}" for
// its number; a string that is just "{n}" becomes the number itself, "{x}"
// its column's offset (cards fill the columns in turn, a page a row), "{y}"
// the height of its page (the first page, then every later one), "{tint}"
// the colour tints[n % count of tints], and "{open}" whether it is listed in
// "open".
#include "game/stage/stage_cards.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/scene_files/field_codec.hpp"
#include "engine/scene_files/generators.hpp"

namespace game {
namespace {
using nlohmann::json;

// json's noexcept move runs an invariant check that the checker takes for a
// throw.
struct Card {  // NOLINT(bugprone-exception-escape)
  int n = 0;
  json x, y, tint;
  bool open = false;
};

json fill(const json& j, const Card& c) {
  if (j.is_object()) {
    json out = json::object();
    for (const auto& [key, value] : j.items()) out[key] = fill(value, c);
    return out;
  }
  if (j.is_array()) {
    json out = json::array();
    for (const auto& value : j) out.push_back(fill(value, c));
    return out;
  }
  if (!j.is_string()) return j;
  std::string s = j.get<std::string>();
  if (s == "{n}") return c.n;
  if (s == "{x}") return c.x;
  if (s == "{y}") return c.y;
  if (s == "{tint}") return c.tint;
  if (s == "{open}") return c.open;
  const std::string mark = "{n}";
  for (auto at = s.find(mark); at != std::string::npos; at = s.find(mark, at))
    s.replace(at, mark.size(), std::to_string(c.n));
  return s;
}

bool numbers(const json& j, std::size_t at_least) {
  return j.is_array() && j.size() >= at_least &&
         std::all_of(j.begin(), j.end(), [](const json& v) { return v.is_number(); });
}

std::optional<json> generate(const json& request, const ph::GeneratorContext&, std::string& error) {
  for (const auto& [key, value] : request.items())
    if (key != "generate" && key != "count" && key != "columns" && key != "page_y" &&
        key != "tints" && key != "open" && key != "card") {
      error = "unknown key \"" + key + "\" (expected count, columns, page_y, tints, open, card)";
      return std::nullopt;
    }
  const json none;
  auto get = [&](const char* key) -> const json& {
    return request.contains(key) ? request[key] : none;
  };
  // A page of cards per stage, so never thousands: a huge count would build
  // objects until memory runs out.
  if (!get("count").is_number_integer() || get("count").get<std::int64_t>() < 1 ||
      get("count").get<std::int64_t>() > 1000) {
    error = "count: expected a whole number above 0 (at most 1000), got " +
            ph::describe_json(get("count"));
    return std::nullopt;
  }
  if (!numbers(get("columns"), 1)) {
    error = "columns: expected an array of offsets, got " + ph::describe_json(get("columns"));
    return std::nullopt;
  }
  if (!numbers(get("page_y"), 2) || get("page_y").size() != 2) {
    error = "page_y: expected [first page, later pages], got " + ph::describe_json(get("page_y"));
    return std::nullopt;
  }
  if (!get("tints").is_array() || get("tints").empty()) {
    error = "tints: expected an array of colours, got " + ph::describe_json(get("tints"));
    return std::nullopt;
  }
  if (!numbers(get("open"), 0)) {
    error = "open: expected an array of card numbers, got " + ph::describe_json(get("open"));
    return std::nullopt;
  }
  if (!get("card").is_object()) {
    error = "card: expected an object description, got " + ph::describe_json(get("card"));
    return std::nullopt;
  }
  const json& columns = get("columns");
  const json& tints = get("tints");
  const int count = get("count").get<int>();
  json cards = json::array();
  for (int n = 1; n <= count; ++n) {
    Card c;
    c.n = n;
    auto index = static_cast<std::size_t>(n - 1);
    c.x = columns[index % columns.size()];
    c.y = get("page_y")[index < columns.size() ? 0 : 1];
    c.tint = tints[static_cast<std::size_t>(n) % tints.size()];
    for (const auto& o : get("open")) c.open = c.open || o == n;
    cards.push_back(fill(get("card"), c));
  }
  return cards;
}

}  // namespace

void register_stage_cards_generator(ph::GeneratorRegistry& generators) {
  generators.add("stage_cards", generate);
}

}  // namespace game

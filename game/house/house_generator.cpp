// The "house" generator: a scene file that lists
//   { "generate": "house", "plan": "pieces/house_plan.json" }
// gets the rooms, stairs and gardens of that plan in its place.
#include "game/house/register_house_generator.hpp"

#include "engine/scene_files/generators.hpp"
#include "game/house/furniture.hpp"
#include "game/house/house_builder.hpp"
#include "game/house/house_plan.hpp"

namespace ph::house {
namespace {
using nlohmann::json;

// Each failure path fills `error` and returns nothing, and a result is returned only once the plan
// has been read and checked.
std::optional<json> generate(const json& request, const GeneratorContext& context,
                             std::string& error) {
  // Unknown keys go first, so a misspelt "paln" is reported by name and not as a missing "plan".
  for (const auto& [key, value] : request.items())
    if (key != "generate" && key != "plan") {
      error = "unknown key \"" + key + "\" (expected generate, plan)";
      return std::nullopt;
    }
  if (!request.contains("plan") || !request["plan"].is_string()) {
    error =
        "needs \"plan\": the plan file under the scene folder, such as "
        "\"pieces/house_plan.json\"";
    return std::nullopt;
  }
  const std::string file = request["plan"].get<std::string>();
  std::string problem;
  auto doc = context.read(file, problem);
  if (!doc) {
    error = problem;
    return std::nullopt;
  }
  // load_plan() also runs check_plan(), which build_house() demands. read_plan() alone would not
  // be enough here.
  auto plan = load_plan(*doc, problem);
  if (!plan) {
    // Names the file, because load_plan() sees just the JSON and its messages give paths inside
    // it.
    error = file + ": " + problem;
    return std::nullopt;
  }
  return build_house(*plan);
}

std::optional<json> furniture(const json& request, const GeneratorContext&, std::string& error) {
  auto piece = build_furniture(request, error);
  if (!piece) return std::nullopt;
  // build_furniture() yields a single object, so it is wrapped as a list of one.
  return json::array({std::move(*piece)});
}

}  // namespace

void register_house_generator(GeneratorRegistry& generators) {
  generators.add("house", generate);
  generators.add("furniture", furniture);
}

}  // namespace ph::house

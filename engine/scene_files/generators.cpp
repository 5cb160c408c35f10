/*
 * Keeps named generators in one process-wide list; the first to register a name keeps it, and
 * later ones are logged and refused.
 */
#include "engine/scene_files/generators.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"

namespace ph {

GeneratorRegistry& GeneratorRegistry::instance() {
  static GeneratorRegistry registry;
  return registry;
}

bool GeneratorRegistry::add(std::string name, Generator generator) {
  if (find(name)) {
    log_error("generators: ", name, " is registered twice; keeping the first");
    return false;
  }
  generators_.emplace_back(std::move(name), std::move(generator));
  return true;
}

// The pointer is good only until the next add, which may move the elements.
const Generator* GeneratorRegistry::find(std::string_view name) const {
  for (const auto& [n, g] : generators_)
    if (n == name) return &g;
  return nullptr;
}

}  // namespace ph

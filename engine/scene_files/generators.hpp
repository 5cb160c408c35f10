#pragma once
// Generators turn a compact description into scene objects at load time, so
// that large regular content (a building from its room list) is data, not
// hundreds of hand-placed objects. A scene file asks for one with
//   { "generate": "rooms", "plan": "pieces/room_plan.json" }
// in an object list; the generator returns the object descriptions that take
// its place, in the scene-file format.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace ph {

struct GeneratorContext {
  std::filesystem::path scenes_dir;
  // Reads a file under the scene folder (JSON with comments); errors are
  // "file:line:col: ...".
  std::function<std::optional<nlohmann::json>(const std::string& relative, std::string& error)>
      read;
};

// Returns an array of object descriptions, or nothing with `error` set.
using Generator = std::function<std::optional<nlohmann::json>(
    const nlohmann::json& request, const GeneratorContext& context, std::string& error)>;

class GeneratorRegistry {
 public:
  static GeneratorRegistry& instance();
  bool add(std::string name, Generator generator);
  const Generator* find(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, Generator>> generators_;
};

}  // namespace ph

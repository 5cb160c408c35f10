#pragma once
// Builds scenes from their description files (JSON with comments).
//
//   {
//     "include": ["pieces/rooms.json"],          // shared pieces, spliced in
//     "objects": [
//       { "name": "dialog", "tag": "Untagged", "active": true,
//         "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//         "components": [ { "type": "Canvas" },
//                         { "type": "Panel", "confirm": "confirm" } ],
//         "children": [ ... ] },
//       { "include": "pieces/hud.json" }           // spliced here
//     ],
//     "patch": [                                    // changes to included objects
//       { "object": "rooms/door0", "active": false,
//         "components": [ { "type": "BoxCollider", "enabled": false } ],
//         "add_components": [ ... ], "add_children": [ ... ] } ]
//   }
//
// A script with a field named "type" names its own type with "component":
//   { "component": "Notice", "type": "message#TextLabel" }.
// References name an object ("confirm"), or a path where names repeat
// ("dialog/confirm"); component references add the type ("dialog#Panel").
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/build_list.hpp"
#include "engine/core/engine.hpp"

namespace ph {

class SceneLoader {
 public:
  explicit SceneLoader(std::filesystem::path scenes_dir) : dir_(std::move(scenes_dir)) {}

  const std::filesystem::path& scenes_dir() const { return dir_; }
  // Builds scene `name` from "<scenes_dir>/<name>.json"; a name with a
  // folder in it is refused. On any error returns null with every problem
  // found in `errors`.
  std::unique_ptr<Scene> load(Engine& engine, const std::string& name, int build_index,
                              std::vector<std::string>& errors) const;
  // Same, from an explicit file.
  std::unique_ptr<Scene> load_file(Engine& engine, const std::filesystem::path& file,
                                   const std::string& name, int build_index,
                                   std::vector<std::string>& errors) const;
  // Same, from the text of a file (read no further), as if it were
  // "<scenes_dir>/<name>.json"; its includes come from the scene folder.
  std::unique_ptr<Scene> load_text(Engine& engine, const std::string& text, const std::string& name,
                                   int build_index, std::vector<std::string>& errors) const;
  // Loads a scene and also lists the objects and tags that its scripts look
  // up at run time but the scene lacks.
  std::vector<std::string> check(Engine& engine, const std::string& name, int build_index) const;

  SceneFactory factory() const;

 private:
  std::filesystem::path dir_;
};

// Reads "<scenes_dir>/build_list.json": {"scenes": ["title_screen", null, ...]}.
bool load_build_list(const std::filesystem::path& file, BuildList& out,
                     std::vector<std::string>& errors);

}  // namespace ph

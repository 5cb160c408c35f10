/*
 * Runs the loader's check on each scene of the build list and adds the story errors the runtime
 * already holds. An error goes to the scene whose story folder starts its text, and those that fit
 * no scene are reported as a group at the end.
 */
#include "app/check_scenes.hpp"

#include <ostream>

#include "app/runtime.hpp"
#include "game/stage/mission_book.hpp"

namespace ph::app {

int check_scenes(Runtime& runtime, std::ostream& out) {
  int problems = 0;
  const BuildList& list = runtime.engine->build_list();
  std::vector<std::string> story_errors = runtime.story_errors;
  auto scenes = list.scenes();
  for (const auto& [index, name] : scenes) {
    auto found = runtime.loader->check(*runtime.engine, name, index);
    std::string folder = game::mission_folder(index, list);
    // The closing slash keeps a folder m1 from claiming the errors of m10.
    std::string prefix = (runtime.loader->scenes_dir() / "stories" / folder).string() + "/";
    for (auto it = story_errors.begin(); !folder.empty() && it != story_errors.end();) {
      if (it->starts_with(prefix)) {
        found.push_back(*it);
        // A claimed error leaves the copied list, so it is counted once.
        it = story_errors.erase(it);
      } else {
        ++it;
      }
    }
    if (found.empty()) {
      out << "ok    " << index << " " << name << "\n";
      continue;
    }
    out << "FAIL  " << index << " " << name << "\n";
    for (const auto& p : found) out << "  " << p << "\n";
    problems += static_cast<int>(found.size());
  }
  if (!story_errors.empty()) {
    out << "FAIL  stories\n";
    for (const auto& p : story_errors) out << "  " << p << "\n";
    problems += static_cast<int>(story_errors.size());
  }
  out << scenes.size() << " scene(s) checked, " << problems << " problem(s)\n";
  return problems == 0 ? 0 : 1;
}

}  // namespace ph::app

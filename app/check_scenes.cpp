#include "app/check_scenes.hpp"

#include <ostream>

#include "app/runtime.hpp"

namespace ph::app {

int check_scenes(Runtime& runtime, std::ostream& out) {
  int problems = 0;
  auto scenes = runtime.engine->build_list().scenes();
  for (const auto& [index, name] : scenes) {
    auto found = runtime.loader->check(*runtime.engine, name, index);
    if (found.empty()) {
      out << "ok    " << index << " " << name << "\n";
      continue;
    }
    out << "FAIL  " << index << " " << name << "\n";
    for (const auto& p : found) out << "  " << p << "\n";
    problems += static_cast<int>(found.size());
  }
  out << scenes.size() << " scene(s) checked, " << problems << " problem(s)\n";
  return problems == 0 ? 0 : 1;
}

}  // namespace ph::app

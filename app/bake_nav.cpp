/*
 * Goes through the build list, loading each scene in turn and having its Navigation bake the mesh.
 * A failure is counted and the loop goes on, so one bad scene does not keep the rest from being
 * baked; the count decides the exit code. A scene without a mesh is no failure.
 */
#include "app/bake_nav.hpp"

#include <ostream>
#include <string>
#include <vector>

#include "app/runtime.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/nav/baked_nav.hpp"
#include "engine/nav/navigation.hpp"

namespace ph::app {

int bake_nav(Runtime& runtime, std::ostream& out) {
  Engine& engine = *runtime.engine;
  int failed = 0;
  for (const auto& [index, name] : engine.build_list().scenes()) {
    std::vector<std::string> errors;
    if (!engine.load_scene_now(name, &errors)) {
      out << "FAIL  " << name << ": cannot load" << (errors.empty() ? "" : ": " + errors.front())
          << "\n";
      ++failed;
      continue;
    }
    Navigation& nav = Navigation::of(*engine.scene());
    if (!nav.mesh()) {
      out << "none  " << name << " (no static geometry)\n";
      continue;
    }
    bool wrote = false;
    if (std::string error = nav.bake(wrote); !error.empty()) {
      out << "FAIL  " << name << ": " << error << "\n";
      ++failed;
      continue;
    }
    // Rounded up to whole KiB: a size of 1025 shows as 2.
    out << (wrote ? "baked " : "ok    ") << name << " ("
        << (nav.mesh()->data().size() + 1023) / 1024 << " KiB)\n";
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace ph::app

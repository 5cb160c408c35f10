// A scene file's text, loaded with the game's types as if it sat in the scene
// folder (its includes are the shipped pieces), then run for a few frames so
// the physics and the navigation see what the loader let through.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "fuzz_world.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ph::app::Runtime& rt = ph::fuzz::game_runtime();
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  auto scene = rt.loader->load_text(*rt.engine, text, "fuzzed", 99, errors);
  if (!scene) return 0;
  rt.engine->set_scene(std::move(scene));
  for (int i = 0; i < 3; ++i) rt.engine->frame(1.0 / 60.0);
  return 0;
}

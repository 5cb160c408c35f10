// A scenario file's text, run with the program's commands against the small
// developers' scene. A frame budget keeps each input short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/play_commands.hpp"
#include "app/scenario_runner.hpp"
#include "app/window_commands.hpp"
#include "engine/core/engine.hpp"
#include "fuzz_world.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ph::app::Runtime& rt = ph::fuzz::game_runtime();
  if (!rt.engine->load_scene_now("smoke")) std::abort();
  std::ostringstream out, err;
  ph::app::ScenarioRunner runner(*rt.engine, *rt.ads, out, err);
  ph::app::add_play_commands(runner);
  ph::app::add_window_commands(runner, nullptr);
  runner.set_frame_budget(240);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  runner.run(in);
  return 0;
}

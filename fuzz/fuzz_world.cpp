/*
 * Builds the headless runtime in a static's initialiser, so the first call pays for it and later
 * calls get the same object; a failed build prints its errors and aborts the process.
 */
#include "fuzz_world.hpp"

#include <cstdlib>
#include <iostream>

#include "app/register_types.hpp"
#include "engine/core/log.hpp"

namespace ph::fuzz {

app::Runtime& game_runtime() {
  static std::unique_ptr<app::Runtime> rt = [] {
    app::register_program_types();
    Log::set_level(LogLevel::off);
    app::Options options;
    options.headless = true;
    options.store = ":memory:";
    options.data = PH_FUZZ_DATA_DIR;
    std::vector<std::string> errors;
    auto made = app::make_runtime(options, errors);
    if (!made) {
      for (const auto& e : errors) std::cerr << "fuzz: " << e << "\n";
      std::abort();
    }
    return made;
  }();
  return *rt;
}

}  // namespace ph::fuzz

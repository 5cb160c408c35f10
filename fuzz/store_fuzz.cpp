// Bytes written as a store file, then opened the way the game opens its
// store: read, written, committed and opened again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.hpp"
#include "engine/store/settings_store.hpp"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = [] {
    ph::Log::set_level(ph::LogLevel::off);
    fs::path d = fs::temp_directory_path() / ("prankhouse-store-fuzz-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  // A fresh folder each time: a file moved aside must not pile up.
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path file = dir / "settings.db";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    auto store = ph::SettingsStore::open_file(file.string());
    int32_t coins = store->get_int("coins");
    std::string name = store->get_string("Trap");
    store->set_int("coins", coins ^ 1);
    store->add_int("total", 2147483647);
    store->set_string("Trap", name + "x");
    store->commit();
    store->checkpoint();
  }
  auto again = ph::SettingsStore::open_file(file.string());
  (void)again->get_int("coins");
  return 0;
}

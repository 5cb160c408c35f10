#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/store/settings_store.hpp"

namespace ph {
namespace {

std::string_view env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string home_folder() {
  if (std::string_view home = env("HOME"); !home.empty()) return std::string(home);
  // No $HOME (a service, a stripped environment): ask the user database.
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
  return {};
}

}  // namespace

std::string default_store_path(std::string_view from_command_line, const StorePlace& place) {
  if (!from_command_line.empty()) return std::string(from_command_line);
  if (std::string_view chosen = place.env_var.empty() ? "" : env(place.env_var.c_str());
      !chosen.empty()) {
    return std::string(chosen);
  }
  std::string file = place.folder + "/settings.db";
  // A relative $XDG_DATA_HOME is invalid and ignored, as the XDG rules ask.
  if (std::string_view data = env("XDG_DATA_HOME"); !data.empty() && data.front() == '/') {
    return std::string(data) + "/" + file;
  }
  const std::string home = home_folder();
  if (home.empty()) return file;  // nowhere better: the current folder
  return home + "/.local/share/" + file;
}

}  // namespace ph

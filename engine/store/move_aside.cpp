#include <filesystem>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/store/store_file.hpp"

namespace ph::store {
namespace {

namespace fs = std::filesystem;

// SQLite's files next to the database. They go with it: a stale log left
// behind could otherwise be replayed into the fresh store.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool exists(const std::string& name) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(name, ec));
}

bool name_taken(const std::string& name) {
  if (exists(name)) return true;
  for (const char* suffix : kCompanions) {
    if (exists(name + suffix)) return true;
  }
  return false;
}

}  // namespace

std::string utc_stamp(std::time_t now) {
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

MovedAside move_aside(const std::string& path, std::time_t now) {
  MovedAside result;
  const std::string base = cat(path, ".corrupt-", utc_stamp(now));
  std::string target = base;
  for (unsigned n = 1; name_taken(target); ++n) {
    if (n > 1000) {
      result.error = cat("too many files named ", base, "-N");
      return result;
    }
    target = cat(base, "-", n);
  }

  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    result.error = ec.message();
    return result;
  }
  result.path = target;

  for (const char* suffix : kCompanions) {
    const std::string from = path + suffix;
    if (!exists(from)) continue;
    fs::rename(from, target + suffix, ec);
    if (!ec) continue;
    std::error_code removed;
    fs::remove(from, removed);
    result.error += cat(result.error.empty() ? "" : "; ", "could not move ", from, ": ",
                        ec.message(), removed ? ", nor delete it" : ", deleted it instead");
  }
  return result;
}

}  // namespace ph::store

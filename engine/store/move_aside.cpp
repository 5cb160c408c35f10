/*
 * Sets a store's files aside under free, UTC-stamped names. Each entry point picks its target
 * first, then renames or copies the main file or the log, then deals with what goes with it. An
 * empty path in the result means the operation failed, with the reason in error; a path together
 * with an error means a companion could not follow. Callers close their own connection before a
 * rename, or it would go on using the renamed file.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// symlink_status() looks at a link itself, so a dangling link still counts as existing.
bool exists(const std::string& name) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(name, ec));
}

// Companions are later put at the target plus the same suffix, and a rename silently replaces an
// existing file, so all of these names must be free.
bool name_taken(const std::string& name) {
  if (exists(name)) return true;
  for (const char* suffix : kCompanions) {
    if (exists(name + suffix)) return true;
  }
  return false;
}

// `base`, or `base`-N for the first N whose name and companions' names are
// free; empty (with `error` set) if there is none.
std::string free_name(const std::string& base, std::string& error) {
  std::string target = base;
  // Two calls within one second get the same stamp, so the second lands on `base`-1. The search
  // gives up once `base`-1000 is taken too.
  for (unsigned n = 1; name_taken(target); ++n) {
    if (n > 1000) {
      error = cat("too many files named ", base, "-N");
      return {};
    }
    target = cat(base, "-", n);
  }
  return target;
}

// Copies one file and syncs the copy, so it is whole before anything relies on
// it.
bool copy_synced(const std::string& from, const std::string& to, std::string& error) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = cat("cannot read ", from, ": ", std::strerror(errno));
    return false;
  }
  // O_EXCL refuses a name that appeared after free_name() looked, so the unlink below can only
  // remove a file created here.
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    error = cat("cannot create ", to, ": ", std::strerror(errno));
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = cat("cannot read ", from, ": ", std::strerror(errno));
      ok = got == 0;
      break;
    }
    // A write may take only part of the buffer; the loop goes on from the first unwritten byte.
    for (ssize_t done = 0; ok && done < got;) {
      const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) {
        error = cat("cannot write ", to, ": ", std::strerror(errno));
        ok = false;
      } else {
        done += put;
      }
    }
    if (!ok) break;
  }
  if (ok && ::fsync(out) != 0) {
    error = cat("cannot sync ", to, ": ", std::strerror(errno));
    ok = false;
  }
  ::close(out);
  ::close(in);
  if (!ok) ::unlink(to.c_str());
  return ok;
}

}  // namespace

// Fixed-width fields make the names sort by time: 0 gives "19700101T000000Z".
std::string utc_stamp(std::time_t now) {
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

MovedAside move_aside(const std::string& path, std::time_t now) {
  MovedAside result;
  const std::string target = free_name(cat(path, ".corrupt-", utc_stamp(now)), result.error);
  if (target.empty()) return result;

  std::error_code ec;
  // The main file goes first: if this fails, nothing has moved and its log is still beside it.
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

MovedAside copy_aside(const std::string& path, std::time_t now) {
  MovedAside result;
  const std::string target = free_name(cat(path, ".corrupt-", utc_stamp(now)), result.error);
  if (target.empty()) return result;
  if (!copy_synced(path, target, result.error)) return result;
  // The log holds committed rows the main file may not have yet.
  for (const char* suffix : {"-wal", "-journal"}) {
    if (!exists(path + suffix)) continue;
    // A copy without its log could lack committed rows, so the main copy is removed and path stays
    // empty.
    if (!copy_synced(path + suffix, target + suffix, result.error)) {
      std::error_code ec;
      fs::remove(target, ec);
      return result;
    }
  }
  result.path = target;
  return result;
}

// Leaves the database file in place. The result names the moved log even when the index could not
// follow.
MovedAside move_log_aside(const std::string& path, std::time_t now) {
  MovedAside result;
  const std::string target = free_name(cat(path, "-wal.foreign-", utc_stamp(now)), result.error);
  if (target.empty()) return result;
  std::error_code ec;
  fs::rename(path + "-wal", target, ec);
  if (ec) {
    result.error = ec.message();
    return result;
  }
  result.path = target;
  // The index describes the log just moved; SQLite rebuilds it.
  if (exists(path + "-shm")) {
    fs::rename(path + "-shm", target + "-shm", ec);
    if (ec) {
      std::error_code removed;
      fs::remove(path + "-shm", removed);
      result.error = cat("could not move ", path, "-shm: ", ec.message(),
                         removed ? ", nor delete it" : ", deleted it instead");
    }
  }
  return result;
}

}  // namespace ph::store

#pragma once
// Debug log with levels, written to standard error. Tests can swap the sink.
#include <cstddef>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace ph {

enum class LogLevel { debug = 0, info = 1, warn = 2, error = 3, off = 4 };

using LogSink = std::function<void(LogLevel, std::string_view)>;

class Log {
 public:
  static void set_level(LogLevel level);
  static LogLevel level();
  static bool enabled(LogLevel level);
  static void write(LogLevel level, std::string_view message);
  // Replaces the sink (standard error by default); returns the previous one.
  static LogSink set_sink(LogSink sink);
  static bool parse_level(std::string_view text, LogLevel& out);
};

// Keeps the lines logged while it lives, at every level (also those below the
// output level, which are then formatted but not written), so that a tool can
// ask what was said. One at a time: a newer recorder takes over until it goes.
// The oldest lines go first once more than `max_bytes` are kept.
class LogRecorder {
 public:
  explicit LogRecorder(std::size_t max_bytes = std::size_t{4} << 20);
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;
  ~LogRecorder();

  // How many kept lines hold `text`; then forgets them all.
  std::size_t count_and_clear(std::string_view text);

 private:
  friend class Log;
  void keep(std::string_view line);

  std::size_t max_bytes_;
  std::size_t bytes_ = 0;
  std::deque<std::string> lines_;
  LogRecorder* previous_;
};

// Joins any streamable values into one string.
template <class... Args>
std::string cat(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}

template <class... Args>
void log_debug(const Args&... args) {
  if (Log::enabled(LogLevel::debug)) Log::write(LogLevel::debug, cat(args...));
}
template <class... Args>
void log_info(const Args&... args) {
  if (Log::enabled(LogLevel::info)) Log::write(LogLevel::info, cat(args...));
}
template <class... Args>
void log_warn(const Args&... args) {
  if (Log::enabled(LogLevel::warn)) Log::write(LogLevel::warn, cat(args...));
}
template <class... Args>
void log_error(const Args&... args) {
  if (Log::enabled(LogLevel::error)) Log::write(LogLevel::error, cat(args...));
}

// For a line that a tick would repeat every frame: it is written once when
// the state it reports comes about, not again until that state has ended.
//   if (finished_log_.rise(time < 0.1f)) log_info("time is up");
class LogLatch {
 public:
  // True when `on` is true and was not at the last call.
  bool rise(bool on) {
    const bool rose = on && !on_;
    on_ = on;
    return rose;
  }

 private:
  bool on_ = false;
};

}  // namespace ph

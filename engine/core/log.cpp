#include "engine/core/log.hpp"

#include <cstdio>

namespace ph {
namespace {

LogLevel g_level = LogLevel::info;

void write_stderr(LogLevel level, std::string_view message) {
  static constexpr const char* kNames[] = {"debug", "info", "warn", "error", "off"};
  std::fprintf(stderr, "[%s] %.*s\n", kNames[static_cast<int>(level)],
               static_cast<int>(message.size()), message.data());
}

LogSink& sink() {
  static LogSink s = write_stderr;
  return s;
}

}  // namespace

void Log::set_level(LogLevel level) {
  g_level = level;
}
LogLevel Log::level() {
  return g_level;
}
bool Log::enabled(LogLevel level) {
  return level >= g_level && level != LogLevel::off;
}

void Log::write(LogLevel level, std::string_view message) {
  if (!enabled(level)) return;
  sink()(level, message);
}

LogSink Log::set_sink(LogSink s) {
  LogSink old = std::move(sink());
  sink() = s ? std::move(s) : LogSink(write_stderr);
  return old;
}

bool Log::parse_level(std::string_view text, LogLevel& out) {
  static constexpr std::pair<std::string_view, LogLevel> kLevels[] = {{"debug", LogLevel::debug},
                                                                      {"info", LogLevel::info},
                                                                      {"warn", LogLevel::warn},
                                                                      {"error", LogLevel::error},
                                                                      {"off", LogLevel::off}};
  for (const auto& [name, level] : kLevels) {
    if (name == text) {
      out = level;
      return true;
    }
  }
  return false;
}

}  // namespace ph

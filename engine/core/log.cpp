/*
 * Sends a log line to two places: the current recorder, which keeps it even below the output
 * level, and the sink, which gets it from the output level up. Level, recorder and sink are shared
 * by the whole program, and recorders are linked through previous_.
 */
#include "engine/core/log.hpp"

#include <cstdio>

namespace ph {
namespace {

LogLevel g_level = LogLevel::info;
LogRecorder* g_recorder = nullptr;

void write_stderr(LogLevel level, std::string_view message) {
  // Indexed by the numeric LogLevel, so the order must match the enum.
  static constexpr const char* kNames[] = {"debug", "info", "warn", "error", "off"};
  std::fprintf(stderr, "[%s] %.*s\n", kNames[static_cast<int>(level)],
               static_cast<int>(message.size()), message.data());
}

LogSink& sink() {
  // Built on first use, so logging from another file's static initialiser also finds a sink.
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
  if (level == LogLevel::off) return false;
  // A recorder makes even debug lines count as enabled, so that the log templates format them;
  // write() still holds them back from the sink.
  return level >= g_level || g_recorder;
}

void Log::write(LogLevel level, std::string_view message) {
  if (level == LogLevel::off) return;
  if (g_recorder) g_recorder->keep(message);
  if (level >= g_level) sink()(level, message);
}

LogSink Log::set_sink(LogSink s) {
  LogSink old = std::move(sink());
  // An empty function restores standard error, which keeps the sink callable.
  sink() = s ? std::move(s) : LogSink(write_stderr);
  return old;
}

// Matches the exact lower-case name; `out` stays untouched when nothing matches.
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

LogRecorder::LogRecorder(std::size_t max_bytes) : max_bytes_(max_bytes), previous_(g_recorder) {
  g_recorder = this;
}

LogRecorder::~LogRecorder() {
  // Recorders nest: the one this took over from records again. One that
  // goes out of turn is taken out of the chain.
  if (g_recorder == this) {
    g_recorder = previous_;
    return;
  }
  for (LogRecorder* r = g_recorder; r; r = r->previous_)
    if (r->previous_ == this) {
      r->previous_ = previous_;
      return;
    }
}

void LogRecorder::keep(std::string_view line) {
  lines_.emplace_back(line);
  bytes_ += line.size();
  // The newest line stays even if it alone is over the limit: with a limit of 10, a 6-byte line
  // followed by a 12-byte one leaves just the 12.
  while (bytes_ > max_bytes_ && lines_.size() > 1) {
    bytes_ -= lines_.front().size();
    lines_.pop_front();
  }
}

std::size_t LogRecorder::count_and_clear(std::string_view text) {
  std::size_t n = 0;
  // Counts lines, not occurrences: a line holding the text twice adds one.
  for (const auto& line : lines_)
    if (line.find(text) != std::string::npos) ++n;
  lines_.clear();
  bytes_ = 0;
  return n;
}

}  // namespace ph

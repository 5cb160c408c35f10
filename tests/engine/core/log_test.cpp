/*
 * Checks the recorder that keeps recent log lines in memory and counts those containing a text.
 * The fixture swaps in its own sink and the warn level, so lines kept can be told from lines
 * written.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"

namespace ph {
namespace {

class LogRecorderTest : public ::testing::Test {
 protected:
  LogRecorderTest()
      : old_level_(Log::level()),
        old_sink_(
            Log::set_sink([this](LogLevel, std::string_view m) { written.emplace_back(m); })) {
    Log::set_level(LogLevel::warn);
  }
  // The sink captures this, so it has to be replaced before written is destroyed.
  ~LogRecorderTest() override {
    Log::set_sink(old_sink_);
    Log::set_level(old_level_);
  }
  std::vector<std::string> written;

 private:
  LogLevel old_level_;
  LogSink old_sink_;
};

TEST_F(LogRecorderTest, KeepsLinesOfEveryLevelButWritesOnlyThoseAtTheOutputLevel) {
  log_debug("door: open");
  EXPECT_TRUE(written.empty());
  LogRecorder recorder;
  log_debug("door: open");
  log_info("door: shut");
  log_error("door: open ", 3);
  EXPECT_EQ(written, std::vector<std::string>{"door: open 3"});
  // The debug line and the error count; the first "door: open" came before the recorder existed.
  EXPECT_EQ(recorder.count_and_clear("open"), 2u);
  // Asking forgets every line, whatever the text was.
  EXPECT_EQ(recorder.count_and_clear("shut"), 0u);
  log_info("door: shut");
  EXPECT_EQ(recorder.count_and_clear("shut"), 1u);
}

TEST_F(LogRecorderTest, ANewerRecorderTakesOverAndTheOldOneResumesWhenItGoes) {
  LogRecorder outer;
  {
    LogRecorder inner;
    log_info("a");
    EXPECT_EQ(inner.count_and_clear("a"), 1u);
  }
  log_info("a");
  EXPECT_EQ(outer.count_and_clear("a"), 1u);
  // Gone out of turn: the chain skips it.
  auto first = std::make_unique<LogRecorder>();
  LogRecorder second;
  first.reset();
  log_info("b");
  EXPECT_EQ(second.count_and_clear("b"), 1u);
}

TEST_F(LogRecorderTest, DropsTheOldestLinesBeyondItsBudget) {
  // The budget is in characters: three lines of 5 make 15, so the first goes and the remaining 10
  // fit.
  LogRecorder recorder(10);
  log_info("old 1");
  log_info("old 2");
  log_info("new 3");
  EXPECT_EQ(recorder.count_and_clear("old"), 1u);
}

}  // namespace
}  // namespace ph

// The progress line on a test clock: nothing in the first second, at most ten drawings a
// second, the percentage only with the input's size, the line erased at the end.
#include "batch/progress_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace dialgp::batch {
namespace {

using namespace std::chrono_literals;

// A terminal that keeps what is drawn on it, and a clock that moves only when told.
class ProgressLineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(terminal_, nullptr); }
  void TearDown() override {
    if (terminal_ != nullptr) std::fclose(terminal_);
  }

  ProgressLine::Clock TestClock() {
    return [this] {
      ++clockReadings_;
      return now_;
    };
  }

  // Updates once per row, the rows from `first` to `last`, each row of 10 bytes.
  static void UpdateRows(ProgressLine& progress, std::int64_t first, std::int64_t last) {
    for (std::int64_t row = first; row <= last; ++row) progress.Update(row, row * 10);
  }

  // What has been drawn since the last call.
  std::string Drawn() {
    std::fflush(terminal_);
    std::string text;
    std::fseek(terminal_, static_cast<long>(read_), SEEK_SET);
    for (int c = std::fgetc(terminal_); c != EOF; c = std::fgetc(terminal_)) {
      text += static_cast<char>(c);
    }
    read_ += text.size();
    std::fseek(terminal_, 0, SEEK_END);
    return text;
  }

  std::FILE* terminal_ = std::tmpfile();
  std::size_t read_ = 0;
  std::chrono::steady_clock::time_point now_;
  int clockReadings_ = 0;
};

// A run on the test clock: the clock moved on, then rows updated one by one, then what is drawn.
struct Step {
  const char* name;
  std::chrono::milliseconds advance;
  std::int64_t firstRow;
  std::int64_t lastRow;
  const char* drawn;
};

TEST_F(ProgressLineTest, DrawnAfterTheFirstSecondAtMostTenTimesASecond) {
  // The clock is read at every 256th call, so the rows drawn are multiples of 256.
  const Step steps[] = {
      {"the first second", 999ms, 1, 10000, ""},
      {"one second on", 1ms, 10001, 20000, "\rdialgp: 10240 rows, 10240 rows/s, 51 %\x1b[K"},
      {"within a tenth of a second of that", 99ms, 20001, 30000, ""},
      {"a tenth of a second on", 1ms, 30001, 30256,
       "\rdialgp: 30208 rows, 27461 rows/s, 100 %\x1b[K"},
  };
  ProgressLine progress(true, 200000, terminal_, TestClock());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    now_ += step.advance;
    UpdateRows(progress, step.firstRow, step.lastRow);
    EXPECT_EQ(Drawn(), step.drawn);
  }

  progress.Clear();
  EXPECT_EQ(Drawn(), "\r\x1b[K");
  // Cleared once: neither Clear nor the end erases it again.
  progress.Clear();
  EXPECT_EQ(Drawn(), "");
}

// Update is called for every row: the clock is read once in a few hundred calls.
TEST_F(ProgressLineTest, ClockReadRarely) {
  ProgressLine progress(true, std::nullopt, terminal_, TestClock());
  const int atStart = clockReadings_;
  UpdateRows(progress, 1, 100000);
  EXPECT_LE(clockReadings_ - atStart, 100000 / 200);
  EXPECT_GE(clockReadings_ - atStart, 100000 / 1000);
}

TEST_F(ProgressLineTest, WithoutTheInputSizeNoPercentage) {
  {
    ProgressLine progress(true, std::nullopt, terminal_, TestClock());
    now_ += 2s;
    UpdateRows(progress, 1, 1000);
    EXPECT_EQ(Drawn(), "\rdialgp: 256 rows, 128 rows/s\x1b[K");
  }
  // The end of the run erases the line.
  EXPECT_EQ(Drawn(), "\r\x1b[K");
}

TEST_F(ProgressLineTest, SwitchedOffDrawsNothing) {
  {
    ProgressLine progress(false, 1000, terminal_, TestClock());
    now_ += 5s;
    UpdateRows(progress, 1, 100000);
    progress.Clear();
  }
  EXPECT_EQ(Drawn(), "");
  EXPECT_EQ(clockReadings_, 0);
}

TEST_F(ProgressLineTest, RunShorterThanASecondLeavesNoTrace) {
  {
    ProgressLine progress(true, 1000, terminal_, TestClock());
    now_ += 900ms;
    UpdateRows(progress, 1, 100000);
  }
  EXPECT_EQ(Drawn(), "");
}

}  // namespace
}  // namespace dialgp::batch

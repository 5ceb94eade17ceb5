// The progress line on a test clock: nothing in the first second, at most ten drawings a
// second whatever the rate of rows, the share and the time left only with the input's size,
// the line erased before a note and at the end.
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>

#include "cli/list_conversion.h"
#include "chain/ellipsoid.h"

namespace dialgp {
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

  // Updates once per row, the rows from `first` to `last`, each row of 10 bytes, the clock
  // moved on by `perRow` before each.
  void UpdateRows(ProgressLine& progress, std::int64_t first, std::int64_t last,
                  std::chrono::microseconds perRow = {}) {
    for (std::int64_t row = first; row <= last; ++row) {
      now_ += perRow;
      progress.Update(row, row * 10);
    }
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

// A run on the test clock: rows updated one by one, the clock moved on by `perRow` before
// each, then what is drawn.
struct Step {
  const char* name;
  std::chrono::microseconds perRow;
  std::int64_t firstRow;
  std::int64_t lastRow;
  const char* drawn;
};

TEST_F(ProgressLineTest, DrawnAfterTheFirstSecondAtMostTenTimesASecond) {
  // A thousand rows a second: the clock is read every ten rows.
  const Step steps[] = {
      {"the first second", 1000us, 1, 999, ""},
      {"one second on", 1000us, 1000, 1010,
       "\rdialgp: 1001 rows, 1000 rows/s, 5 %, 0:19 left\x1b[K"},
      {"within a tenth of a second of that", 1000us, 1011, 1100, ""},
      {"a tenth of a second on", 1000us, 1101, 1110,
       "\rdialgp: 1101 rows, 1000 rows/s, 5 %, 0:19 left\x1b[K"},
      {"on to the end", 1000us, 1111, 19990, nullptr},
      {"the input read", 1000us, 19991, 20010, "\rdialgp: 20001 rows, 999 rows/s, 100 %\x1b[K"},
  };
  ProgressLine progress(true, 200000, terminal_, TestClock());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    UpdateRows(progress, step.firstRow, step.lastRow, step.perRow);
    const std::string drawn = Drawn();
    if (step.drawn != nullptr) {
      EXPECT_EQ(drawn, step.drawn);
    }
  }

  progress.Clear();
  EXPECT_EQ(Drawn(), "\r\x1b[K");
  // Cleared once: neither Clear nor the end erases it again.
  progress.Clear();
  EXPECT_EQ(Drawn(), "");
}

// Rows that come slowly are shown on time: at ten rows a second the line is drawn at the
// first row after the first second (the line once waited for 131,072 rows), and a line
// cleared for a note is drawn again at the next row.
TEST_F(ProgressLineTest, SlowRowsAreShownOnTime) {
  ProgressLine progress(true, std::nullopt, terminal_, TestClock());
  UpdateRows(progress, 1, 9, 100000us);
  EXPECT_EQ(Drawn(), "");
  UpdateRows(progress, 10, 10, 100000us);
  EXPECT_EQ(Drawn(), "\rdialgp: 10 rows, 10 rows/s\x1b[K");
  progress.Clear();
  EXPECT_EQ(Drawn(), "\r\x1b[K");
  UpdateRows(progress, 11, 11, 100000us);
  EXPECT_EQ(Drawn(), "\rdialgp: 11 rows, 10 rows/s\x1b[K");
}

// Update is called for every row: at a million rows a second the clock is read about once
// in a thousand calls, and still at least every hundredth of a second at a hundred rows.
TEST_F(ProgressLineTest, ClockReadRarelyButOnTime) {
  {
    ProgressLine progress(true, std::nullopt, terminal_, TestClock());
    const int atStart = clockReadings_;
    UpdateRows(progress, 1, 2000000, 1us);
    EXPECT_LE(clockReadings_ - atStart, 2000000 / 1000);
    EXPECT_GE(clockReadings_ - atStart, 200);
  }
  {
    ProgressLine progress(true, std::nullopt, terminal_, TestClock());
    const int atStart = clockReadings_;
    UpdateRows(progress, 1, 200, 10000us);
    EXPECT_GE(clockReadings_ - atStart, 190);
  }
}

// A time left needs the input's size: without it, no share and no time.
TEST_F(ProgressLineTest, WithoutTheInputSizeNoPercentage) {
  {
    ProgressLine progress(true, std::nullopt, terminal_, TestClock());
    UpdateRows(progress, 1, 501, 2000us);
    EXPECT_EQ(Drawn(), "\rdialgp: 501 rows, 500 rows/s\x1b[K");
  }
  // The end of the run erases the line.
  EXPECT_EQ(Drawn(), "\r\x1b[K");
}

TEST_F(ProgressLineTest, SwitchedOffDrawsNothing) {
  {
    ProgressLine progress(false, 1000, terminal_, TestClock());
    UpdateRows(progress, 1, 100000, 50us);
    progress.Clear();
  }
  EXPECT_EQ(Drawn(), "");
  EXPECT_EQ(clockReadings_, 0);
}

TEST_F(ProgressLineTest, RunShorterThanASecondLeavesNoTrace) {
  {
    ProgressLine progress(true, 1000, terminal_, TestClock());
    UpdateRows(progress, 1, 100000, 9us);
  }
  EXPECT_EQ(Drawn(), "");
}

// A stream onto the test terminal: the notes share standard error with the line.
class TerminalBuffer final : public std::streambuf {
 public:
  explicit TerminalBuffer(std::FILE* terminal) : terminal_(terminal) {}

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) std::fputc(c, terminal_);
    return traits_type::not_eof(c);
  }

 private:
  std::FILE* terminal_;
};

// A row's note is written on a cleared line, not over the progress line, and the line comes
// back after it.
TEST_F(ProgressLineTest, ANoteIsWrittenOnAClearedLine) {
  ChainCatalog catalog(kDatums[2], std::string(DIALGP_SOURCE_DIR) + "/data");
  ASSERT_TRUE(catalog.ok()) << catalog.message();
  BatchOptions options;
  options.command = Command::Readings;
  options.chain = 8000;
  std::string list = "lat,lon\n";
  for (int row = 1; row <= 400; ++row) list += row == 300 ? "95,37\n" : "55.5,37.25\n";
  std::istringstream in(list);
  ListConversion conversion(options, catalog, in, "list");
  std::string message;
  ASSERT_TRUE(conversion.Start(message)) << message;
  // Ten milliseconds a row: the line is drawn every ten rows after the first second.
  ProgressLine progress(true, std::nullopt, terminal_, [this] { return now_ += 10ms; });
  TerminalBuffer buffer(terminal_);
  std::ostream notes(&buffer);
  std::ostringstream out;
  const RowTotals totals = conversion.Run(out, notes, &progress);
  EXPECT_EQ(totals.errors, 1);
  const std::string drawn = Drawn();
  const std::size_t note = drawn.find("dialgp: list:301: lat");
  ASSERT_NE(note, std::string::npos) << drawn;
  EXPECT_EQ(drawn.substr(note - 4, 4), "\r\x1b[K") << drawn;
  EXPECT_NE(drawn.find("\rdialgp: 310 rows", note), std::string::npos) << drawn;
}

}  // namespace
}  // namespace dialgp

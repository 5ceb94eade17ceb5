// The progress line through a real list's conversion, on a test clock that moves on by a
// fixed step whenever the line reads it: nothing in the first second, at most ten drawings a
// second, the rows written so far, their rate, the share of the input read and the time left
// as the run's own numbers give them, the line erased before each note and at the end, and
// the clock read rarely when rows come fast. How often the conversion offers the line its
// count, and with what numbers, is the conversion's own.
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <memory>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "chain/ellipsoid.h"
#include "cli/list_conversion.h"

namespace dialgp {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

// A list's text that counts the bytes the conversion has taken from it.
class CountedInput final : public std::stringbuf {
 public:
  explicit CountedInput(const std::string& text) : std::stringbuf(text, std::ios::in) {}

  // Bytes the conversion has taken so far.
  std::int64_t consumed() const { return gptr() - eback(); }
  // Its rows taken whole so far, the header's line not counted.
  std::int64_t rowsConsumed() {
    lines_ += std::count(eback() + counted_, gptr(), '\n');
    counted_ = consumed();
    return std::max<std::int64_t>(lines_ - 1, 0);
  }

 private:
  std::int64_t counted_ = 0;  // bytes whose lines are counted
  std::int64_t lines_ = 0;
};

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

// What the terminal shows, piece by piece.
struct Piece {
  enum class Kind { Drawing, Clearing, Note };
  Kind kind;
  std::size_t at;    // its first byte on the terminal
  std::string text;  // a drawing's text between "\r" and the erasure; a note's line
};

// One reading of the test clock: when, how much of the input the conversion had taken then,
// and where the terminal stood.
struct ClockReading {
  TimePoint time;
  std::int64_t bytesConsumed;
  std::int64_t rowsConsumed;
  std::size_t terminalAt;
};

// The line as it should read from its own numbers: rows, their rate since the start, the
// share of the input read (rounded down) and the rest of it at the pace so far.
std::string ExpectedLine(std::int64_t rows, double seconds, std::optional<std::int64_t> total,
                         std::int64_t bytesRead) {
  char text[128];
  std::string line =
      "dialgp: " + std::to_string(rows) + " rows, " +
      std::to_string(static_cast<std::int64_t>(static_cast<double>(rows) / seconds)) + " rows/s";
  if (!total) return line;
  line += ", " + std::to_string(std::min<std::int64_t>(bytesRead * 100 / *total, 100)) + " %";
  if (bytesRead >= *total) return line;
  const auto left = static_cast<std::int64_t>(std::ceil(
      seconds * static_cast<double>(*total - bytesRead) / static_cast<double>(bytesRead)));
  if (left >= 3600) {
    std::snprintf(text, sizeof text, ", %" PRId64 ":%02" PRId64 ":%02" PRId64 " left", left / 3600,
                  left / 60 % 60, left % 60);
  } else {
    std::snprintf(text, sizeof text, ", %" PRId64 ":%02" PRId64 " left", left / 60, left % 60);
  }
  return line + text;
}

// A list of readings rows on chain 8000, every `badEvery`th row a latitude beyond 90 degrees
// (an error row, and so a note); none when 0.
std::string ReadingsList(int rows, int badEvery) {
  std::string list = "lat,lon\n";
  for (int row = 1; row <= rows; ++row) {
    list += badEvery > 0 && row % badEvery == 0 ? "95,37\n" : "55.5,37.25\n";
  }
  return list;
}

class ProgressLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(terminal_, nullptr);
    ASSERT_TRUE(catalog_.ok()) << catalog_.message();
  }
  void TearDown() override {
    if (terminal_ != nullptr) std::fclose(terminal_);
  }

  // Converts `list` with the progress line on, as the readings command on chain 8000 with
  // `jobs` threads, the input's size told to the line when `sized`, the clock moved on by
  // `step` at each reading.
  RowTotals Convert(const std::string& list, std::chrono::microseconds step, bool sized,
                    bool enabled = true, int jobs = 2) {
    BatchOptions options;
    options.command = Command::Readings;
    options.chain = 8000;
    options.jobs = jobs;
    input_ = std::make_unique<CountedInput>(list);
    std::istream in(input_.get());
    ListConversion conversion(options, catalog_, in, "list");
    std::string message;
    EXPECT_TRUE(conversion.Start(message)) << message;
    total_ =
        sized ? std::optional<std::int64_t>(static_cast<std::int64_t>(list.size())) : std::nullopt;
    TerminalBuffer buffer(terminal_);
    std::ostream notes(&buffer);
    std::ostringstream out;
    ProgressLine progress(enabled, total_, terminal_, [this, step] {
      now_ += step;
      readings_.push_back({now_, input_->consumed(), input_->rowsConsumed(),
                           static_cast<std::size_t>(std::ftell(terminal_))});
      return now_;
    });
    // The line's end, as in the batch run, erases it.
    return conversion.Run(out, notes, &progress);
  }

  // A fresh terminal and clock log for the next run.
  void Reset() {
    std::fclose(terminal_);
    terminal_ = std::tmpfile();
    ASSERT_NE(terminal_, nullptr);
    readings_.clear();
  }

  // What the terminal shows, in pieces; a failure for anything else.
  std::vector<Piece> Pieces() {
    std::fflush(terminal_);
    std::string text;
    std::rewind(terminal_);
    for (int c = std::fgetc(terminal_); c != EOF; c = std::fgetc(terminal_)) {
      text += static_cast<char>(c);
    }
    std::vector<Piece> pieces;
    const std::string erase = "\x1b[K";
    std::size_t at = 0;
    while (at < text.size()) {
      if (text.compare(at, 1 + erase.size(), "\r" + erase) == 0) {
        pieces.push_back({Piece::Kind::Clearing, at, ""});
        at += 1 + erase.size();
      } else if (text.compare(at, 9, "\rdialgp: ") == 0) {
        const std::size_t end = text.find(erase, at);
        EXPECT_NE(end, std::string::npos) << text.substr(at);
        if (end == std::string::npos) break;
        pieces.push_back({Piece::Kind::Drawing, at, text.substr(at + 1, end - at - 1)});
        at = end + erase.size();
      } else if (text.compare(at, 8, "dialgp: ") == 0) {
        const std::size_t end = text.find('\n', at);
        EXPECT_NE(end, std::string::npos) << text.substr(at);
        if (end == std::string::npos) break;
        pieces.push_back({Piece::Kind::Note, at, text.substr(at, end - at)});
        at = end + 1;
      } else {
        ADD_FAILURE() << "unexpected on the terminal: " << text.substr(at, 40);
        break;
      }
    }
    return pieces;
  }

  // The clock reading a drawing was made at: the last one before it on the terminal.
  const ClockReading& ReadingOf(const Piece& drawing) const {
    const auto after = std::upper_bound(
        readings_.begin(), readings_.end(), drawing.at,
        [](std::size_t at, const ClockReading& reading) { return at < reading.terminalAt; });
    EXPECT_NE(after, readings_.begin());
    return *(after - 1);
  }

  // Checks every piece the terminal shows against the clock and the input, and returns the
  // drawings.
  std::vector<Piece> CheckedDrawings() {
    const std::vector<Piece> pieces = Pieces();
    std::vector<Piece> drawings;
    EXPECT_FALSE(readings_.empty());
    if (readings_.empty()) return drawings;
    const TimePoint start = readings_.front().time;
    std::optional<TimePoint> lastDrawing;
    std::int64_t lastRows = 0;
    bool shown = false;  // a drawing on the line, not yet erased
    for (const Piece& piece : pieces) {
      switch (piece.kind) {
        case Piece::Kind::Drawing: {
          SCOPED_TRACE(piece.text);
          const ClockReading& reading = ReadingOf(piece);
          EXPECT_GE(reading.time - start, 1s) << "drawn in the first second";
          if (lastDrawing) {
            EXPECT_GE(reading.time - *lastDrawing, 100ms) << "drawn too soon";
          }
          std::int64_t rows = 0;
          EXPECT_EQ(std::sscanf(piece.text.c_str(), "dialgp: %" SCNd64, &rows), 1);
          EXPECT_GT(rows, lastRows);
          EXPECT_LE(rows, reading.rowsConsumed) << "more rows than were read";
          const double seconds = std::chrono::duration<double>(reading.time - start).count();
          EXPECT_EQ(piece.text, ExpectedLine(rows, seconds, total_, reading.bytesConsumed));
          lastDrawing = reading.time;
          lastRows = rows;
          shown = true;
          drawings.push_back(piece);
          break;
        }
        case Piece::Kind::Clearing:
          EXPECT_TRUE(shown) << "erased with nothing drawn";
          shown = false;
          break;
        case Piece::Kind::Note:
          EXPECT_FALSE(shown) << "a note over the line: " << piece.text;
          break;
      }
    }
    EXPECT_FALSE(shown) << "the line left standing at the end";
    return drawings;
  }

  ChainCatalog catalog_{kDatums[2], std::string(DIALGP_SOURCE_DIR) + "/data"};
  std::FILE* terminal_ = std::tmpfile();
  TimePoint now_;
  std::unique_ptr<CountedInput> input_;
  std::optional<std::int64_t> total_;
  std::vector<ClockReading> readings_;
};

// Runs on clocks of different steps, with and without the input's size: each drawing is on
// time and says what the clock and the input say, and the line never stands under a note
// nor at the end.
struct Pace {
  const char* name;
  int rows;
  std::chrono::microseconds step;  // of the clock at each reading
  bool sized;
  int minDrawings;  // at least so many in the run
};

const Pace kPaces[] = {
    {"slow rows: the clock read at every row", 20000, 10000us, true, 1000},
    {"a quarter second at each reading", 20000, 250000us, true, 1000},
    {"the size unknown", 20000, 10000us, false, 1000},
    {"a minute at each reading: the time left in hours", 8000, 60000000us, true, 1000},
};

TEST_F(ProgressLineTest, DrawnOnTimeWithTheRunsOwnNumbers) {
  for (const Pace& pace : kPaces) {
    SCOPED_TRACE(pace.name);
    Reset();
    const std::string list = ReadingsList(pace.rows, 997);
    const RowTotals totals = Convert(list, pace.step, pace.sized);
    EXPECT_EQ(totals.rows, pace.rows);
    EXPECT_EQ(totals.errors, pace.rows / 997);
    const std::vector<Piece> drawings = CheckedDrawings();
    EXPECT_GE(static_cast<int>(drawings.size()), pace.minDrawings);
    for (const Piece& drawing : drawings) {
      EXPECT_EQ(drawing.text.find('%') != std::string::npos, pace.sized) << drawing.text;
    }
  }
}

// A row's note is written on a cleared line, not over the progress line, and the line comes
// back after it with the rows up to the noted one written.
TEST_F(ProgressLineTest, ANoteIsWrittenOnAClearedLine) {
  const RowTotals totals = Convert(ReadingsList(12000, 5000), 10000us, true);
  EXPECT_EQ(totals.errors, 2);
  const std::vector<Piece> pieces = Pieces();
  CheckedDrawings();
  for (const std::int64_t noted : {5000, 10000}) {
    SCOPED_TRACE(noted);
    const auto note = std::find_if(pieces.begin(), pieces.end(), [&](const Piece& piece) {
      return piece.text.starts_with("dialgp: list:" + std::to_string(noted + 1) + ": lat");
    });
    ASSERT_NE(note, pieces.end());
    // The drawings before the note show rows before it, the next after it the noted row too.
    for (auto piece = pieces.begin(); piece != note; ++piece) {
      if (piece->kind != Piece::Kind::Drawing) continue;
      EXPECT_LT(std::stoll(piece->text.substr(8)), noted) << piece->text;
    }
    const auto next = std::find_if(
        note, pieces.end(), [](const Piece& piece) { return piece.kind == Piece::Kind::Drawing; });
    ASSERT_NE(next, pieces.end());
    EXPECT_GE(std::stoll(next->text.substr(8)), noted) << next->text;
  }
}

// Rows that come fast cost the line little: the clock is read far less often than once a
// row, and a run shorter than a second leaves no trace.
TEST_F(ProgressLineTest, FastRowsReadTheClockRarely) {
  const int rows = 100000;
  const RowTotals totals = Convert(ReadingsList(rows, 0), 1us, true);
  EXPECT_EQ(totals.rows, rows);
  ASSERT_LT(readings_.back().time - readings_.front().time, 1s);
  EXPECT_LT(readings_.size(), static_cast<std::size_t>(rows / 100));
  EXPECT_TRUE(Pieces().empty());
}

TEST_F(ProgressLineTest, SwitchedOffDrawsNothing) {
  Convert(ReadingsList(5000, 1000), 10000us, true, false);
  EXPECT_TRUE(readings_.empty());
  const std::vector<Piece> pieces = Pieces();
  EXPECT_TRUE(std::all_of(pieces.begin(), pieces.end(),
                          [](const Piece& piece) { return piece.kind == Piece::Kind::Note; }));
  EXPECT_EQ(pieces.size(), 5u);
}

}  // namespace
}  // namespace dialgp

// Shorthand readings: the leading digits a logbook left out, chosen by the reading computed
// at the row's start within what the pair can read; two completions that fit alike an error;
// a full reading as written. Then --complete-readings through the built program.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "rows/shorthand_reading.h"
#include "tests/support/shipped_batch.h"
#include "tests/support/text_lines.h"

namespace dialgp::testing {
namespace {

using Outcome = CompletedReading::Outcome;

// Chain 8000's pairs W and X as their spans go (what each reads anywhere within reception).
constexpr ReadingSpan kPairW{9999.5, 16434.8};
// X's span is under 10000 wide, so a four-digit cell has at most one completion in it: 8506.40 can
// be 28506.40, while 18506.40 and 38506.40 lie outside. W's span holds six completions of 627.58,
// from 10627.58 to 15627.58.
constexpr ReadingSpan kPairX{24999.5, 29250.19};

TEST(ShorthandReading, CompletionsNearestTheStartsReading) {
  struct Case {
    const char* what;
    const char* cell;
    ReadingSpan span;
    // Empty when the row has no start; the span alone then has to settle the completion.
    std::optional<double> atStart;
    Outcome outcome;
    // For an ambiguous cell this is the number as written, not one of its candidates.
    double reading;
    const char* message;
  };
  // From 14661.42, 14627.58 is 33.84 away and 15627.58 is 966.16 away, so the first is taken. From
  // 15100.00 the distances are 472.42 and 527.58, too close to choose. From 16500.00 the nearest
  // is 16627.58, but that passes the span's end at 16434.80, so 15627.58 is taken.
  const Case cases[] = {
      {"three digits of five", "627.58", kPairW, 14661.42, Outcome::Completed, 14627.58,
       "td1 627.58 read as 14627.58"},
      {"the start nearer another thousand", "627.58", kPairW, 15900.0, Outcome::Completed,
       15627.58, "td1 627.58 read as 15627.58"},
      {"the start near halfway between two", "627.58", kPairW, 15100.0, Outcome::Ambiguous,
       627.58,
       "td1 627.58 could be 14627.58 or 15627.58, as near one as the other to the 15100.00 "
       "computed at the start: give its leading digits"},
      {"the nearest completion beyond the span", "627.58", kPairW, 16500.0, Outcome::Completed,
       15627.58, "td1 627.58 read as 15627.58"},
      {"already full", "14627.58", kPairW, 14661.42, Outcome::Full, 14627.58, ""},
      {"four digits, a full reading near the span's low end", "9999.60", kPairW, 14661.42,
       Outcome::Full, 9999.6, ""},
      {"without a start, one completion within the span", "8506.40", kPairX, std::nullopt,
       Outcome::Completed, 28506.40, "td1 8506.40 read as 28506.40"},
      {"without a start, several", "627.58", kPairW, std::nullopt, Outcome::Ambiguous, 627.58,
       "td1 627.58 could be 10627.58 or 11627.58 (or 4 more): a start (--near) chooses among "
       "them"},
      {"without a start, a full reading", "14627.58", kPairW, std::nullopt, Outcome::Full,
       14627.58, ""},
      {"a negative reading is not shorthand", "-627.58", kPairW, 14661.42, Outcome::Full,
       -627.58, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cell goes in both as text and as a number; the message has to quote it as typed, with
    // the last zero of 8506.40.
    const CompletedReading completed =
        CompleteShorthandReading("td1", c.cell, std::stod(c.cell), c.span, c.atStart);
    EXPECT_EQ(completed.outcome, c.outcome);
    // Leading thousands added to a parsed short reading can differ from the parsed full number in
    // the last bits, which this comparison allows.
    EXPECT_DOUBLE_EQ(completed.reading, c.reading);
    EXPECT_EQ(completed.message, c.message);
  }
}

TEST(ShorthandReading, CompleteReadingsFixesTheRowsAndNamesEachCompletion) {
  // The rows have td1 short, both readings short, and neither short.
  const std::string list =
      "td1,td2,name\n"
      "627.58,28826.24,Kupol wreck\n"
      "702.35,611.90,Stone heap\n"
      "14677.72,28506.40,Bank 12\n";
  // Both runs take these options, so --complete-readings is the one difference between them.
  const std::vector<std::string> options = {"--chain", "8000", "--near", "55.5,36.5", "--quiet",
                                            "-"};
  std::vector<std::string> complete = {"fix", "--complete-readings"};
  complete.insert(complete.end(), options.begin(), options.end());
  const CommandRun shorthand = RunBatchOnShippedChains(complete, list);
  ASSERT_EQ(shorthand.exitStatus, 0) << shorthand.errors;
  const std::vector<std::string> rows = Lines(shorthand.output);
  ASSERT_EQ(rows.size(), 4u);
  // The same fixes as the full readings give, the input's cells as they were.
  std::vector<std::string> plain = {"fix"};
  plain.insert(plain.end(), options.begin(), options.end());
  const std::vector<std::string> full = Lines(RunBatchOnShippedChains(
      plain,
      "td1,td2,name\n14627.58,28826.24,Kupol wreck\n14702.35,28611.90,Stone heap\n"
      "14677.72,28506.40,Bank 12\n").output);
  ASSERT_EQ(full.size(), 4u);
  // Drops the two readings, which differ between the runs as typed, and stops before the last
  // cell, where the completion note stands. The row must have at least 13 cells.
  const auto fixColumns = [](const std::string& row) {
    const std::vector<std::string> cells = Fields(row);
    return std::vector<std::string>(cells.begin() + 2, cells.begin() + 13);
  };
  for (std::size_t row = 1; row < 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(fixColumns(rows[row]), fixColumns(full[row]));
  }
  EXPECT_EQ(Fields(rows[1]).back(), "td1 627.58 read as 14627.58");
  EXPECT_EQ(rows[2].substr(0, 15), "702.35,611.90,S");
  EXPECT_EQ(Fields(rows[2]).back(), "td1 702.35 read as 14702.35; td2 611.90 read as 28611.90");
  // A full row is written as without the option.
  EXPECT_EQ(rows[3], full[3]);
}

TEST(ShorthandReading, RowsThatAreNotGuessed) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* list;
    const char* message;  // a part of the row's
  };
  // At 55,36 the computed reading is 15036.08: 14627.58 lies 408.50 from it and 15627.58 lies
  // 591.50 from it, still too even to choose.
  const Case cases[] = {
      {"two completions alike", {"--near", "55,36"}, "td1,td2\n627.58,28826.24\n",
       "td1 627.58 could be 14627.58 or 15627.58, as near one as the other to the 15036.08"},
      {"no start and several completions", {}, "td1,td2\n627.58,28826.24\n",
       "a start (--near) chooses among them"},
      // Read as 14627 and 58, td2 would complete to 28858.00: the row is not guessed at.
      {"decimal commas in a comma list", {"--near", "55.5,36.5"},
       "td1,td2\n14627,58,28826,24\n",
       "4 cells where the header has 2 (extra: 28826,24): a decimal comma, or a comma inside an "
       "unquoted name?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments = {"fix", "--chain", "8000", "--complete-readings"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("-");
    const CommandRun run = RunBatchOnShippedChains(arguments, c.list);
    // A row that is not completed still appears in the output, marked as an error, and turns the
    // exit status to 1.
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.output.find(",error,"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  // Here the options themselves are refused: status 2 and a message among the errors, instead of
  // an error row in the output.
  const CommandRun automatic = RunBatchOnShippedChains(
      {"fix", "--chain", "auto", "--near", "55,36", "--complete-readings", "-"},
      "td1,td2\n627.58,28826.24\n");
  EXPECT_EQ(automatic.exitStatus, 2);
  EXPECT_NE(automatic.errors.find("does not go with --chain auto"), std::string::npos);
}

// Converting from W,X back to W,X gives the readings of the fixed position, so 14627.58 and
// 28826.24 come out only if both cells were completed before the fix. For X, 826.24 could also be
// 25826.24, 26826.24 or 27826.24 within the span; the start settles it.
TEST(ShorthandReading, RetdCompletesTheReadingsItFixes) {
  const CommandRun run = RunBatchOnShippedChains(
      {"retd", "--chain", "8000", "--pairs", "W,X", "--to-pairs", "W,X", "--near", "55.5,36.5",
       "--complete-readings", "--quiet", "-"},
      "td1,td2\n627.58,826.24\n");
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  const std::vector<std::string> rows = Lines(run.output);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[1].find(",8000,W,X,14627.58,28826.24,"), std::string::npos) << rows[1];
  EXPECT_NE(rows[1].find("td1 627.58 read as 14627.58; td2 826.24 read as 28826.24"),
            std::string::npos);
}

}  // namespace
}  // namespace dialgp::testing

// The read from a record the caller holds: the same fields and outcomes as a file unit's read
// of that record, every condition as its outcome, and nothing of the process touched.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "recordio/record_io.h"
#include "tests/support/fake_platform.h"

namespace dialgp {
namespace {

using testing::FakeFileSystem;
using testing::RunInProcess;

constexpr UnitNumber kFileUnit = 10;
constexpr const char* kFileName = "RECORDS.";

// The file of name kFileName with `text` in it.
FakeFileSystem FileHolding(std::string text) {
  FakeFileSystem files;
  files.Add(kFileName, std::move(text));
  return files;
}

// What one read gave: its outcome and the values of its items, which start at markers so that
// an item the read left alone shows.
struct ReadValues {
  IoOutcome outcome = IoOutcome::Done;
  std::int32_t integer = -7777;
  double real = -7777.5;
  std::array<char, 4> characters{'~', '~', '~', '~'};

  bool operator==(const ReadValues&) const = default;
};

// Reads an integer, a real and four characters, in the order the format gives them.
template <typename Read>
ReadValues ReadWith(Read read) {
  ReadValues values;
  values.outcome =
      read({values.integer, values.real, std::span<char>(values.characters)});
  return values;
}

// The read of the first record of a file holding `record` alone, through a file unit with both
// branches armed.
ReadValues ReadThroughFileUnit(const std::string& record, const std::string& format) {
  ReadValues values;
  const auto run = RunInProcess(
      [&] {
        OpenUnit(kFileUnit, kFileName);
        values = ReadWith([&](std::initializer_list<InputItem> items) {
          return ReadFormatted(kFileUnit, format, kToMatchingParenthesis, items,
                               kErrorAndEndOfFileBranches);
        });
      },
      "", FileHolding(record + "\r\n"));
  EXPECT_FALSE(run.ended);
  return values;
}

ReadValues ReadFromRecord(const std::string& record, const std::string& format) {
  return ReadWith([&](std::initializer_list<InputItem> items) {
    return ReadFormattedFromRecord(record, format, kToMatchingParenthesis, items);
  });
}

// A record read as a file unit reads it: the edits, blanks as zeros within the record and
// nothing past its end, implied decimals, and the errors that stop the read where they stand.
TEST(RecordRead, ReadsTheRecordAsAFileUnitReadsIt) {
  struct Row {
    const char* name;
    std::string record;
    std::string format;
    IoOutcome outcome;
  };
  const std::vector<Row> rows = {
      {"a transmitter record's head", " 7980M 30 59 57", "(1X,I4,1X,F3.0,A4)", IoOutcome::Done},
      {"blanks inside the record count as zeros", "1 2 3.5 ABCD", "(I4,F4.1,1X,A4)",
       IoOutcome::Done},
      {"columns past the end count as nothing", "12", "(I4,F4.1,A4)", IoOutcome::Done},
      {"an empty record reads zeros and blanks", "", "(I4,F4.1,A4)", IoOutcome::Done},
      {"implied decimals without a typed point", "  1550", "(I2,F4.2,A4)", IoOutcome::Done},
      {"X passes over columns", "99  12  3.25WXYZ", "(2X,I4,F6.2,A4)", IoOutcome::Done},
      {"a letter in an integer field", "12A4 5.0 ABCD", "(I4,F4.1,A4)", IoOutcome::Error},
      {"a letter in a real field, after an integer read", "1234 5X0 ABCD", "(I4,F4.1,A4)",
       IoOutcome::Error},
      {"an item that does not match its descriptor", "1234", "(F4.0,F4.1,A4)", IoOutcome::Error},
      {"a format that does not parse", "1234", "(I4,Q4)", IoOutcome::Error},
      {"a literal cannot be read", "1234", "('AB',I4,F4.1,A4)", IoOutcome::Error},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ReadValues fromRecord = ReadFromRecord(row.record, row.format);
    EXPECT_EQ(fromRecord.outcome, row.outcome);
    EXPECT_EQ(fromRecord, ReadThroughFileUnit(row.record, row.format));
  }
}

// A held record has no record after it: where a file unit's read goes on to its next line, a
// read from a record meets the end of the file, with the values read before it kept.
TEST(RecordRead, ANewRecordIsTheEndOfTheFile) {
  for (const std::string format : {"(I4/F4.1,A4)", "(I4)"}) {
    SCOPED_TRACE(format);
    const ReadValues read = ReadFromRecord("1234 5.0", format);
    EXPECT_EQ(read.outcome, IoOutcome::EndOfFile);
    EXPECT_EQ(read.integer, 1234);
    EXPECT_EQ(read.real, -7777.5);  // not reached
  }
}

// The whole record is read: a file unit keeps the first 132 columns of a line, a held record
// is the caller's, however long.
TEST(RecordRead, ReadsTheWholeRecord) {
  const std::string record = std::string(140, ' ') + "WXYZ";
  std::array<char, 4> tail{};
  ASSERT_EQ(ReadFormattedFromRecord(record, "(140X,A4)", kToMatchingParenthesis,
                                    {std::span<char>(tail)}),
            IoOutcome::Done);
  EXPECT_EQ(std::string(tail.data(), tail.size()), "WXYZ");
  const auto run = RunInProcess(
      [&] {
        OpenUnit(kFileUnit, kFileName);
        ReadFormatted(kFileUnit, "(140X,A4)", kToMatchingParenthesis, {std::span<char>(tail)});
      },
      "", FileHolding(record));
  EXPECT_FALSE(run.ended);
  EXPECT_EQ(std::string(tail.data(), tail.size()), "    ");
}

// A read from a record between two reads of a file unit, one that fails among them, changes
// nothing of the unit or the console: the unit reads its next line, nothing reaches the
// screen and the run goes on. No platform need be connected for it at all.
TEST(RecordRead, TouchesNoUnitAndNoConsole) {
  std::vector<std::int32_t> fromUnit;
  std::vector<IoOutcome> fromRecords;
  const auto run = RunInProcess(
      [&] {
        OpenUnit(kFileUnit, kFileName);
        std::int32_t value = 0;
        ReadFormatted(kFileUnit, "(I4)", kToMatchingParenthesis, {value});
        fromUnit.push_back(value);
        for (const char* record : {"12A4", "5678", ""}) {
          std::int32_t held = 0;
          fromRecords.push_back(
              ReadFormattedFromRecord(record, "(I4/I4)", kToMatchingParenthesis, {held, held}));
        }
        ReadFormatted(kFileUnit, "(I4)", kToMatchingParenthesis, {value});
        fromUnit.push_back(value);
      },
      "", FileHolding("1111\r\n2222\r\n"));
  EXPECT_FALSE(run.ended);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(fromUnit, (std::vector<std::int32_t>{1111, 2222}));
  EXPECT_EQ(fromRecords,
            (std::vector<IoOutcome>{IoOutcome::Error, IoOutcome::EndOfFile, IoOutcome::EndOfFile}));
}

// Reads from records share nothing: threads reading records of their own at once each get
// their own values.
TEST(RecordRead, ReadsOnThreadsAtOnce) {
  constexpr int kThreads = 4;
  constexpr int kReads = 2000;
  std::array<int, kThreads> wrong{};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &wrong] {
      // Each thread its own format text too, so that no two parse the same one.
      const std::string format = "(" + std::to_string(t + 1) + "X,I4,F6.2)";
      for (int i = 0; i < kReads; ++i) {
        const std::string record =
            std::string(static_cast<std::size_t>(t + 1), '*') + std::to_string(1000 + i) + "  1.25";
        std::int32_t integer = 0;
        double real = 0.0;
        if (ReadFormattedFromRecord(record, format, kToMatchingParenthesis, {integer, real}) !=
                IoOutcome::Done ||
            integer != 1000 + i || real != 1.25) {
          ++wrong[static_cast<std::size_t>(t)];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, (std::array<int, kThreads>{}));
}

}  // namespace
}  // namespace dialgp

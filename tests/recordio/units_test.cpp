// File units: OpenUnit, reading to the end of a file, RewindUnit, and the errors of units.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "recordio/record_io.h"
#include "tests/recordio/report_code.h"
#include "tests/support/fake_platform.h"

namespace dialgp {
namespace {

using testing::FakeFileSystem;
using testing::ReportedCode;
using testing::RunInProcess;

constexpr UnitNumber kTransmitterUnit = 10;

FakeFileSystem Files() {
  FakeFileSystem files;
  files.Add("FWGS72.", "7980M\r\n7980W\r\n7980X");  // CR LF lines, the last without an end
  return files;
}

// Reads the unit to its end of file; returns the records' first five characters.
std::vector<std::string> ReadToEnd() {
  std::vector<std::string> records;
  for (;;) {
    std::array<char, 5> text{};
    if (ReadFormatted(kTransmitterUnit, "(A5)", kToMatchingParenthesis, {std::span<char>(text)},
                      kErrorAndEndOfFileBranches) != IoOutcome::Done) {
      return records;
    }
    records.emplace_back(text.data(), text.size());
  }
}

TEST(FileUnits, ReadToTheEndThenRewind) {
  std::vector<std::string> first;
  std::vector<std::string> again;
  const auto run = RunInProcess(
      [&] {
        OpenUnit(kTransmitterUnit, "FWGS72.   ");  // trailing blanks are removed
        first = ReadToEnd();
        RewindUnit(kTransmitterUnit);
        again = ReadToEnd();
      },
      "", Files());
  EXPECT_FALSE(run.ended);
  const std::vector<std::string> expected = {"7980M", "7980W", "7980X"};
  EXPECT_EQ(first, expected);
  EXPECT_EQ(again, expected);
  EXPECT_EQ(run.output, "");  // file records never reach the screen
}

// The outcome of each read, by the branches it arms, at and after the end of the file.
TEST(FileUnits, EndOfFileAndTheStatementAfterIt) {
  struct Row {
    const char* name;
    Branches atEnd;  // branches of the read that meets the end of the file
    IoOutcome atEndOutcome;
    Branches afterEnd;  // branches of the next read, before any rewind
    int reportedCode;   // shown when a read has no branch for its condition
  };
  const Row rows[] = {
      {"end-of-file branch", kErrorAndEndOfFileBranches, IoOutcome::EndOfFile, kErrorBranch, 0},
      {"only an error branch takes the end as an error", kErrorBranch, IoOutcome::Error,
       kErrorBranch, 0},
      {"a read after the end without a branch", kErrorAndEndOfFileBranches, IoOutcome::EndOfFile,
       Branches{}, 1255},
      {"a read at the end without a branch", Branches{}, IoOutcome::Done, Branches{}, 1298},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    IoOutcome atEnd = IoOutcome::Done;
    IoOutcome afterEnd = IoOutcome::Done;
    FakeFileSystem files;
    files.Add("FNAD.", "");
    const auto run = RunInProcess(
        [&] {
          OpenUnit(kTransmitterUnit, "FNAD.");
          atEnd = ReadFormatted(kTransmitterUnit, "(I1)", kToMatchingParenthesis, {}, row.atEnd);
          afterEnd =
              ReadFormatted(kTransmitterUnit, "(I1)", kToMatchingParenthesis, {}, row.afterEnd);
        },
        "", files);
    EXPECT_EQ(ReportedCode(run.output), row.reportedCode);
    if (row.reportedCode == 0) {
      EXPECT_EQ(atEnd, row.atEndOutcome);
      EXPECT_EQ(afterEnd, IoOutcome::Error);  // 1255, taken by the error branch
    } else {
      // Both conditions are of class "Operation" and name the file.
      EXPECT_NE(run.output.find("? Error: Operation error in file FNAD.\r\n"), std::string::npos);
    }
  }
}

TEST(FileUnits, OpeningAgainStartsAtTheFirstRecord) {
  std::vector<std::string> records;
  const auto run = RunInProcess(
      [&] {
        OpenUnit(kTransmitterUnit, "FWGS72.");
        static_cast<void>(ReadToEnd());
        OpenUnit(kTransmitterUnit, "FWGS72.");  // clears the end of file too
        records = ReadToEnd();
      },
      "", Files());
  EXPECT_FALSE(run.ended);
  EXPECT_EQ(records.size(), 3u);
}

TEST(FileUnits, ReportsNameTheFile) {
  struct Row {
    const char* name;
    std::function<void()> body;
    std::string message;
    std::string codeLine;
  };
  const Row rows[] = {
      {"a missing file", [] { OpenUnit(kTransmitterUnit, "FNAD. "); },
       "? Error: File not found error in file FNAD.\r\n", "  Error Code 1004, Status  000A\r\n"},
      {"a data-format error in a file record",
       [] {
         OpenUnit(kTransmitterUnit, "FWGS72.");
         std::int32_t gri = 0;
         ReadFormatted(kTransmitterUnit, "(I5)", kToMatchingParenthesis, {gri});
       },
       "? Error: Data format error in file FWGS72.\r\n", "  Error Code 1274, Status  000E\r\n"},
      {"a unit never opened", [] { ReadFormatted(11, "(I1)", kToMatchingParenthesis, {}); },
       "? Error: File not open error in file 11\r\n", "  Error Code 1256, Status  000D\r\n"},
      {"opening the console unit", [] { OpenUnit(kConsoleUnit, "FWGS72."); },
       "? Error: Operation error in file USER\r\n", "  Error Code 1257, Status  0003\r\n"},
      {"a write to a file unit",
       [] {
         OpenUnit(kTransmitterUnit, "FWGS72.");
         WriteFormatted(kTransmitterUnit, "('x')", kToMatchingParenthesis);
       },
       "? Error: Operation error in file FWGS72.\r\n", "  Error Code 1257, Status  0003\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto run = RunInProcess(row.body, "", Files());
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.output.substr(0, 2 + row.message.size() + row.codeLine.size()),
              "\r\n" + row.message + row.codeLine);
  }
}

// A new run disconnects every file unit.
TEST(FileUnits, ConnectingThePlatformDisconnectsThem) {
  static_cast<void>(RunInProcess([] { OpenUnit(kTransmitterUnit, "FWGS72."); }, "", Files()));
  const auto run = RunInProcess(
      [] { ReadFormatted(kTransmitterUnit, "(I1)", kToMatchingParenthesis, {}); }, "", Files());
  EXPECT_EQ(ReportedCode(run.output), 1256);
}

}  // namespace
}  // namespace dialgp

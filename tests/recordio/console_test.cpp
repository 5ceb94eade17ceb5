// Console records: carriage control, list-directed text records, the 128-character record
// buffer, the run-time error report, the stop and the end of console input.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "recordio/io_error.h"
#include "recordio/record_io.h"
#include "tests/recordio/report_code.h"
#include "tests/support/fake_platform.h"

namespace dialgp {
namespace {

using testing::ReportedCode;
using testing::RunInProcess;

// Closes the screen text wherever a test expects a full error report, after run-time errors and
// floating-point faults alike. The tests compare whole screens for equality, so this must match to
// the byte, its final CR LF included.
constexpr std::string_view kLocationLine = "PC = 0000: 0000; SS = 0000, FP = 0000, SP = 0000\r\n";

// One run of a small program: body issues the statements, input holds the lines typed at the
// console, and screen is the exact output, with typed lines echoed and control characters kept.
struct ScreenCase {
  const char* name;
  std::function<void()> body;
  std::string input;
  std::string screen;
};

// Reads one digit and throws it away; the rows that use it care about the echo and the line state
// it leaves behind. It passes no branch, so bad input ends the run inside the call and the
// statements after it do not execute.
void Read() {
  std::int32_t value = 0;
  ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {value});
}

// Passes no values, so the format may hold only literal text. The first character of that text is
// carriage control and is not shown: "('0B')" makes the record "0B", of which only "B" appears.
void Write(std::string_view format) { WriteFormatted(kConsoleUnit, format, format.size()); }

// A new line is written before a record, not after it, which is why an expected screen can stop
// right after its last text. What precedes a record thus depends on what the run did earlier:
// wrote a record, read a line, or nothing yet.
const ScreenCase kScreenCases[] = {
    {"the first record of the run starts at once", [] { WriteList({"A"}); }, "", "A"},
    {"two records appear on two lines",
     [] {
       WriteList({"A"});
       WriteList({"B"});
     },
     "", "A\r\nB"},
    {"a prompt, the answer on the line below, the next record right under it",
     [] {
       // The blank at the front of a list-directed string is shown, so it is not used up as
       // carriage control; the record supplies its own. The echoed answer ends its line, so "
       // NEXT" needs no CR LF ahead of it.
       WriteList({" ENTER ? "});
       Read();
       WriteList({" NEXT"});
     },
     "5\n", " ENTER ? \r\n5\r\n NEXT"},
    {"0 leaves an empty line",
     [] {
       WriteList({"A"});
       Write("('0B')");
     },
     "", "A\r\n\nB"},
    {"1 starts a new page",
     [] {
       // The open line is ended first; then come the form feed, a backspace, a blank and a
       // carriage return, which leaves the text to start at the left edge.
       WriteList({"A"});
       Write("('1B')");
     },
     "", "A\r\n\f\b \rB"},
    {"+ overwrites the line",
     [] {
       WriteList({"A"});
       Write("('+B')");
     },
     "", "A\rB"},
    {"any other character starts a new line",
     [] {
       WriteList({"A"});
       Write("('XB')");
     },
     "", "A\r\nB"},
    {"after a read only a blank writes nothing before the text",
     [] {
       // The echo "1" CR LF has already ended the line, yet "0" still writes its own CR LF and
       // line feed in full. A blank in the same place would write nothing.
       Read();
       Write("('0B')");
     },
     "1\n", "1\r\n\r\n\nB"},
    {"the first record of the run with 0 still writes its lines", [] { Write("('0B')"); }, "",
     "\r\n\nB"},
    {"an empty record ends the open line and shows nothing",
     [] {
       // The first CR LF belongs to the empty record, the second to "B".
       WriteList({"A"});
       Write("()");
       WriteList({"B"});
     },
     "", "A\r\n\r\nB"},
    {"a slash writes the record and starts the next",
     [] {
       // 1X fills the carriage control column of both records. Without it the digit itself would
       // be taken as control and not shown.
       WriteFormatted(kConsoleUnit, "(1X,I1/1X,I1)", kToMatchingParenthesis, {1, 2});
     },
     "", "1\r\n2"},
    {"a slash after the last value still ends a record",
     [] { WriteFormatted(kConsoleUnit, "(1X,I1/)", kToMatchingParenthesis, {1}); }, "", "1\r\n"},
    {"values beyond the format start it again in a new record",
     [] {
       WriteFormatted(kConsoleUnit, "(1X,I1)", kToMatchingParenthesis, {1, 2});
     },
     "", "1\r\n2"},
    {"the format length leaves out the text after the format",
     [] {
       // The length 7 covers exactly "(1X,I2)", so " ENTER" is never read as part of the format.
       constexpr std::string_view kPromptAndFormat = "(1X,I2) ENTER";
       WriteFormatted(kConsoleUnit, kPromptAndFormat, 7, {42});
     },
     "", "42"},
    {"the integer of a list record shows in column 28",
     [] {
       // An integer takes 13 columns, right-aligned: 15 characters of text plus 13 puts the digit
       // in column 28 of the screen, and the next string follows with no gap.
       WriteList({"FIFTEEN CHARS..", 1, "SEVEN.."});
     },
     "", "FIFTEEN CHARS..            1SEVEN.."},
    {"a string past column 80 goes on in a new record", [] { WriteList({std::string(100, 'x')}); },
     "", std::string(79, 'x') + "\r\n" + std::string(21, 'x')},
    {"a string that ends in column 80 fills one record",
     [] {
       // 79 characters and the carriage control column make 80, so the record is exactly full and
       // no empty record follows it.
       WriteList({std::string(79, 'x')});
       WriteList({"B"});
     },
     "", std::string(79, 'x') + "\r\nB"},
    {"an integer with 13 columns left stays in the record",
     [] {
       // Control column plus 66 characters is 67, leaving 13 of the 80 columns, just enough for
       // the integer's field. With one more character, as in the next row, the whole field moves
       // to a new record and is not split.
       WriteList({std::string(66, 'x'), -7});
     },
     "", std::string(66, 'x') + "           -7"},
    {"an integer with 12 columns left starts a new record",
     [] {
       WriteList({std::string(67, 'x'), -7});
     },
     "", std::string(67, 'x') + "\r\n           -7"},
    {"the stop after an open prompt starts a new line",
     [] {
       WriteList({" PROMPT"});
       StopProgram();
     },
     "", " PROMPT\r\nStop - Program terminated.\r\n"},
    {"the stop after a read writes no empty line",
     [] {
       WriteList({" PROMPT"});
       Read();
       StopProgram();
     },
     "4\n", " PROMPT\r\n4\r\nStop - Program terminated.\r\n"},
    {"the stop at the start of the run", [] { StopProgram(); }, "",
     "Stop - Program terminated.\r\n"},
};

// Each row is a run of its own, so the "first record" state starts afresh and no row depends on
// the ones before it.
TEST(ConsoleRecords, ShowOnTheScreen) {
  for (const ScreenCase& row : kScreenCases) {
    SCOPED_TRACE(row.name);
    const auto run = RunInProcess(row.body, row.input);
    EXPECT_EQ(run.output, row.screen);
  }
}

// A letter where an integer is read without a branch: below the typed line an empty line,
// then the report, then the end of the run.
TEST(ErrorReport, DataFormatErrorOnTheConsole) {
  // Set only if the read comes back, which tells an end inside the read from a body that ran to
  // its last statement.
  bool returned = false;
  const auto run = RunInProcess(
      [&] {
        WriteList({" ENTER GRI"});
        Read();
        returned = true;
      },
      "x\n");
  EXPECT_TRUE(run.ended);
  EXPECT_FALSE(returned);
  EXPECT_EQ(run.output, std::string(" ENTER GRI\r\nx\r\n"
                                    "\r\n"
                                    "? Error: Data format error in file USER\r\n"
                                    "  Error Code 1274, Status  000E\r\n") +
                            std::string(kLocationLine));
}

// Calls the reports directly, with nothing on the screen before them, so the leading CR LF is the
// report's own. The code is right-aligned in 5 columns; 123456 needs six and so closes up against
// "Error Code".
TEST(ErrorReport, BytesOfTheReport) {
  struct Row {
    const char* name;
    std::function<void()> report;
    std::string screen;
  };
  const Row rows[] = {
      {"a class writes its status in hexadecimal",
       [] { ReportRunError("Line too long error in file USER", 1263, ErrorClass::LineTooLong); },
       "\r\n? Error: Line too long error in file USER\r\n  Error Code 1263, Status  000F\r\n"},
      {"a code wider than 5 columns", [] { ReportRunError("M", 123456, ErrorClass::ListDirected); },
       "\r\n? Error: M\r\n  Error Code123456, Status  0011\r\n"},
      {"a floating-point fault has no status",
       [] { ReportFloatingPointFault(FloatingPointFault::DivisionByZero); },
       "\r\n? Error: Floating point division by zero\r\n  Error Code 2000\r\n"},
      {"an overflow", [] { ReportFloatingPointFault(FloatingPointFault::Overflow); },
       "\r\n? Error: Floating point overflow\r\n  Error Code 2001\r\n"},
      {"an invalid operation",
       [] { ReportFloatingPointFault(FloatingPointFault::InvalidOperation); },
       "\r\n? Error: Floating point invalid operation\r\n  Error Code 2002\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto run = RunInProcess(row.report, "");
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.output, row.screen + std::string(kLocationLine));
  }
}

// These texts open the message of a report, as "Data format" does in "Data format error in file
// USER".
TEST(ErrorReport, ClassTexts) {
  EXPECT_EQ(ErrorClassText(ErrorClass::HardData), "Hard data");
  EXPECT_EQ(ErrorClassText(ErrorClass::Operation), "Operation");
  EXPECT_EQ(ErrorClassText(ErrorClass::FileNotFound), "File not found");
  EXPECT_EQ(ErrorClassText(ErrorClass::DataFormat), "Data format");
  EXPECT_EQ(ErrorClassText(ErrorClass::ListDirected), "List directed");
}

// The menu's read: a bad line takes the error branch silently and the dialogue goes on.
TEST(Branches, ErrorBranchOfAConsoleRead) {
  // Gathers one character per question: E for the error branch, otherwise the digit read. "EE3"
  // also shows that the line of 200 digits is used up whole, since any leftover would have
  // answered the third question with 1.
  std::string outcomes;
  const auto run = RunInProcess(
      [&] {
        for (int question = 0; question < 3; ++question) {
          WriteList({" ENTER SELECTION ? "});
          std::int32_t choice = 0;
          if (ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {choice}, kErrorBranch) ==
              IoOutcome::Error) {
            outcomes += 'E';
            continue;
          }
          // I1 reads a single column, so choice is one digit and the sum stays within '0' to '9'.
          outcomes += static_cast<char>('0' + choice);
        }
      },
      "x\n" + std::string(200, '1') + "\n3\n");
  EXPECT_FALSE(run.ended);
  EXPECT_EQ(outcomes, "EE3");
  // No report was written, for which the code is 0.
  EXPECT_EQ(ReportedCode(run.output), 0);
}

// A branch belongs to its one statement: the next statement without one reports.
TEST(Branches, DoNotCarryOver) {
  // Starts as Done so that the Error expected below can only come from the first read.
  IoOutcome first = IoOutcome::Done;
  const auto run = RunInProcess(
      [&] {
        std::int32_t value = 0;
        first = ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {value}, kErrorBranch);
        Read();
      },
      "x\ny\n");
  EXPECT_EQ(first, IoOutcome::Error);
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(ReportedCode(run.output), 1274);
}

// Used-up console input ends the run even where the read has an error branch; an open
// prompt line is ended first, so the report's own CR LF shows an empty line.
TEST(Branches, EndOfConsoleInputAlwaysReports) {
  // Both passes expect the same screen, so even the end-of-file branch makes no difference on the
  // console.
  for (const bool withBranch : {false, true}) {
    SCOPED_TRACE(withBranch);
    const auto run = RunInProcess(
        [&] {
          WriteList({" ENTER SELECTION ? "});
          std::int32_t choice = 0;
          if (withBranch) {
            static_cast<void>(ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {choice},
                                            kErrorAndEndOfFileBranches));
          } else {
            ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {choice});
          }
        },
        "");
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.output, std::string(" ENTER SELECTION ? \r\n"
                                      "\r\n"
                                      "? Error: Operation error in file USER\r\n"
                                      "  Error Code 1298, Status  0003\r\n") +
                              std::string(kLocationLine));
  }
}

// A record fills its 128-character buffer, carriage control included; one character more is
// a "Line too long" error and nothing of that record is written.
TEST(Branches, OutputRecordLimit) {
  // 1X and 127 characters make 128. The screen shows 127, as the control column is not displayed.
  const std::string full(127, 'x');
  const auto fits = RunInProcess(
      [&] { WriteFormatted(kConsoleUnit, "(1X,A)", kToMatchingParenthesis, {full}); }, "");
  EXPECT_EQ(fits.output, full);

  const std::string over(128, 'x');
  IoOutcome outcome = IoOutcome::Done;
  const auto branched = RunInProcess(
      [&] {
        // An open line shows that the failed record leaves no trace: not even the CR LF that would
        // have come before it is written.
        WriteList({"A"});
        outcome =
            WriteFormatted(kConsoleUnit, "(1X,A)", kToMatchingParenthesis, {over}, kErrorBranch);
      },
      "");
  EXPECT_EQ(outcome, IoOutcome::Error);
  EXPECT_EQ(branched.output, "A");

  // 1 + 64 + 64 is 129 columns of blanks with no value at all, so skipped columns count towards
  // the limit just as text does.
  const auto reported = RunInProcess(
      [&] { WriteFormatted(kConsoleUnit, "(1X,64X,64X)", kToMatchingParenthesis); }, "");
  EXPECT_TRUE(reported.ended);
  EXPECT_EQ(reported.output, std::string("\r\n? Error: Line too long error in file USER\r\n"
                                         "  Error Code 1263, Status  000F\r\n") +
                                 std::string(kLocationLine));
}

// Format errors are reported like any other error of a statement, or take its branch.
TEST(Branches, FormatErrorsOfWrites) {
  struct Row {
    const char* name;
    std::string_view format;
    int errorCode;
  };
  // The same integer 7 goes to each format; only in the last row does the value matter, because
  // its type does not suit F5.2.
  const Row rows[] = {
      {"a character that starts no item", "(1X,Q)", 1280},
      {"groups nested too deep", "(((((((((1X)))))))))", 1281},
      {"an integer under F", "(1X,F5.2)", 1282},
  };
  // Each format runs twice: without a branch its code shows in the report, with one the call
  // returns Error and the run goes on.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto run = RunInProcess(
        [&] { WriteFormatted(kConsoleUnit, row.format, kToMatchingParenthesis, {7}); }, "");
    EXPECT_EQ(ReportedCode(run.output), row.errorCode);
    IoOutcome outcome = IoOutcome::Done;
    const auto branched = RunInProcess(
        [&] {
          outcome =
              WriteFormatted(kConsoleUnit, row.format, kToMatchingParenthesis, {7}, kErrorBranch);
        },
        "");
    EXPECT_EQ(outcome, IoOutcome::Error);
    EXPECT_FALSE(branched.ended);
  }
}

}  // namespace
}  // namespace dialgp

// Input editing of I, F and A fields, read from typed console lines through ReadFormatted.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>

#include "recordio/edit_input.h"
#include "recordio/input_record.h"
#include "recordio/record_io.h"
#include "tests/recordio/report_code.h"
#include "tests/support/fake_platform.h"

namespace dialgp {
namespace {

using testing::ReportedCode;
using testing::RunInProcess;

struct IntegerCase {
  const char* name;
  std::string_view format;
  std::string line;
  std::int32_t value;  // expected when errorCode is 0
  int errorCode;
};

const IntegerCase kIntegerCases[] = {
    {"an empty line is 0", "(I1)", "", 0, 0},
    {"a typed blank is a zero", "(I1)", " 1", 0, 0},
    {"one digit", "(I1)", "1", 1, 0},
    {"the rest of the line is ignored", "(I1)", "12", 1, 0},
    {"a field cut by the end of the line keeps its digits", "(I3)", "12", 12, 0},
    {"a blank inside the typed line is a zero", "(I3)", "1 2", 102, 0},
    {"a blank after the digits is a zero", "(I2)", "1 ", 10, 0},
    {"leading blanks and zeros", "(I4)", " 007", 7, 0},
    {"a minus sign", "(I3)", "-12", -12, 0},
    {"a blank between sign and digit", "(I3)", "- 5", -5, 0},
    {"a plus sign", "(I2)", "+5", 5, 0},
    {"columns skipped by X", "(2X,I2)", "ab12", 12, 0},
    {"the most negative integer", "(I11)", "-2147483648", std::numeric_limits<std::int32_t>::min(),
     0},
    {"the largest integer", "(I10)", "2147483647", std::numeric_limits<std::int32_t>::max(), 0},
    {"leading zeros are not counted", "(I40)", std::string(37, '0') + "123", 123, 0},
    {"36 collected characters", "(I36)", std::string(35, '0') + "1", 1, 0},
    {"a letter", "(I1)", "x", 0, 1274},
    {"a letter after digits", "(I3)", "12x", 0, 1274},
    {"a sign alone", "(I2)", "+", 0, 1274},
    {"a minus sign alone", "(I1)", "-", 0, 1274},
    {"a sign after digits", "(I3)", "1-2", 0, 1274},
    {"one past the largest integer", "(I10)", "2147483648", 0, 1274},
    {"one below the most negative integer", "(I11)", "-2147483649", 0, 1274},
    {"37 collected characters", "(I37)", std::string(37, '1'), 0, 1251},
    {"37 collected characters, a letter among them", "(I40)", "1x" + std::string(35, '1'), 0, 1251},
};

TEST(FieldInput, IntegerFields) {
  for (const IntegerCase& row : kIntegerCases) {
    SCOPED_TRACE(row.name);
    std::int32_t value = -99;
    const auto run = RunInProcess(
        [&] { ReadFormatted(kConsoleUnit, row.format, kToMatchingParenthesis, {value}); },
        row.line + "\n");
    EXPECT_EQ(ReportedCode(run.output), row.errorCode);
    EXPECT_EQ(value, row.errorCode == 0 ? row.value : -99);
  }
}

struct RealCase {
  const char* name;
  std::string_view format;
  std::string line;
  double value;  // expected when errorCode is 0; its sign is checked too
  int errorCode;
};

const RealCase kRealCases[] = {
    {"a digit alone", "(F2.0)", "5", 5.0, 0},
    {"a blank and a digit", "(F2.0)", " 5", 5.0, 0},
    {"a digit and a typed blank", "(F2.0)", "5 ", 50.0, 0},
    {"implied decimals", "(F4.2)", "525", 5.25, 0},
    {"implied decimals of a cut field", "(F4.2)", "30", 0.30, 0},
    {"implied decimals of a full field", "(F4.2)", "3000", 30.0, 0},
    {"a typed point overrides the implied decimals", "(F4.2)", "30.", 30.0, 0},
    {"implied decimals in a wide field", "(F8.2)", "125", 1.25, 0},
    {"a typed point in a wide field", "(F8.2)", "125.", 125.0, 0},
    {"a blank inside a cut field is a zero", "(F6.2)", "1 2", 1.02, 0},
    {"a minus sign", "(F3.0)", "-5", -5.0, 0},
    {"a plus sign and a point", "(F8.2)", "+1.5", 1.5, 0},
    {"a point first", "(F8.2)", "-.5", -0.5, 0},
    {"zeros after the point count", "(F8.2)", "0.05", 0.05, 0},
    {"an exponent letter E", "(F8.2)", "1.5E2", 150.0, 0},
    {"an exponent letter e", "(F8.2)", "1.5e2", 150.0, 0},
    {"an exponent letter D", "(F8.2)", "1.5D2", 150.0, 0},
    {"an exponent letter d", "(F8.2)", "1.5d2", 150.0, 0},
    {"an exponent started by a plus sign", "(F8.2)", "1.5+2", 150.0, 0},
    {"an exponent started by a minus sign", "(F8.2)", "1.5-3", 0.0015, 0},
    {"an exponent with implied decimals", "(F8.2)", "15-1", 0.015, 0},
    {"an exponent with a signed value", "(F8.2)", "1.5E-3", 0.0015, 0},
    {"a blank in the exponent is a zero", "(F8.2)", "1.E 2", 100.0, 0},
    {"an exponent letter without digits", "(F8.2)", "1.5E", 1.5, 0},
    {"a sign after a skipped zero starts an exponent", "(F5.0)", "0-3", 0.0, 0},
    {"an empty field", "(F5.2)", "", 0.0, 0},
    {"only blanks and zeros", "(F5.2)", " 0 0", 0.0, 0},
    {"a minus sign alone is negative zero", "(F5.0)", "-", -0.0, 0},
    {"a typed minus zero is negative zero", "(F5.0)", "-0", -0.0, 0},
    {"a typed minus zero point zero is negative zero", "(F5.1)", "-0.0", -0.0, 0},
    {"a point alone is zero", "(F5.0)", ".", 0.0, 0},
    {"zero and a point is zero", "(F5.0)", "0.", 0.0, 0},
    {"an exponent letter alone is zero", "(F5.0)", "E", 0.0, 0},
    {"a sign and an exponent is negative zero", "(F5.0)", "-E5", -0.0, 0},
    {"40 characters", "(F45.0)", "1." + std::string(38, '5'), 1.5555555555555556, 0},
    {"skipped zeros are not counted", "(F50.0)", std::string(45, '0') + "25", 25.0, 0},
    {"far below the smallest double", "(F8.0)", "1E-999", 0.0, 0},
    {"a letter", "(F3.1)", "1x", 0.0, 1236},
    {"two points", "(F5.0)", "1.2.3", 0.0, 1236},
    {"two signs", "(F5.0)", "--5", 0.0, 1236},
    {"a sign after exponent digits", "(F8.0)", "1E5-3", 0.0, 1236},
    {"a point in the exponent", "(F8.0)", "1E5.3", 0.0, 1236},
    {"beyond the largest double", "(F8.0)", "1E999", 0.0, 1236},
    {"41 characters", "(F45.0)", "1." + std::string(39, '5'), 0.0, 1251},
};

TEST(FieldInput, RealFields) {
  for (const RealCase& row : kRealCases) {
    SCOPED_TRACE(row.name);
    double value = -99.0;
    const auto run = RunInProcess(
        [&] { ReadFormatted(kConsoleUnit, row.format, kToMatchingParenthesis, {value}); },
        row.line + "\n");
    EXPECT_EQ(ReportedCode(run.output), row.errorCode);
    const double expected = row.errorCode == 0 ? row.value : -99.0;
    EXPECT_EQ(value, expected);
    EXPECT_EQ(std::signbit(value), std::signbit(expected));
  }
}

struct CharacterCase {
  const char* name;
  std::string_view format;
  std::string line;
  std::string expected;  // the variable's length is this one's
};

const CharacterCase kCharacterCases[] = {
    {"as typed, lower case kept", "(A3)", "xYz", "xYz"},
    {"A takes the variable's length", "(A)", "abcdef", "abcd"},
    {"past the end of the line are blanks", "(A4)", "ab", "ab  "},
    {"a wider field keeps the rightmost characters", "(A6)", "abcdef", "cdef"},
    {"a narrower field is filled with blanks", "(A2)", "abcd", "ab  "},
    {"after skipped columns", "(1X,A2)", "-S", "S "},
    {"letters that no number field accepts", "(A1)", "x", "x"},
};

TEST(FieldInput, CharacterFields) {
  for (const CharacterCase& row : kCharacterCases) {
    SCOPED_TRACE(row.name);
    std::string variable(row.expected.size(), '#');
    const auto run = RunInProcess(
        [&] {
          ReadFormatted(kConsoleUnit, row.format, kToMatchingParenthesis,
                        {std::span<char>(variable)});
        },
        row.line + "\n");
    EXPECT_FALSE(run.ended);
    EXPECT_EQ(variable, row.expected);
  }
}

// A record of mixed fields: the hemisphere letters and the degrees of a position line, with
// fields beyond the typed line reading as zeros and blanks.
TEST(FieldInput, MixedRecordShorterThanItsFormat) {
  std::int32_t degrees = -1;
  std::int32_t minutes = -1;
  char hemisphere = '#';
  double seconds = -1.0;
  std::int32_t last = -1;
  const auto run = RunInProcess(
      [&] {
        ReadFormatted(kConsoleUnit, "(I2,I2,A1,1X,F8.2,I3)", kToMatchingParenthesis,
                      {degrees, minutes, hemisphere, seconds, last});
      },
      "4512N 12\n");
  EXPECT_FALSE(run.ended);
  EXPECT_EQ(degrees, 45);
  EXPECT_EQ(minutes, 12);
  EXPECT_EQ(hemisphere, 'N');
  EXPECT_EQ(seconds, 0.12);  // "12" cut by the end of the line, two implied decimals
  EXPECT_EQ(last, 0);
}

// Each statement reads a new line, and "/" one more; the blank-as-zero mode is on again at
// the start of every record.
TEST(FieldInput, RecordsAndSlashes) {
  std::int32_t first = -1;
  std::int32_t second = -1;
  std::int32_t third = -1;
  const auto run = RunInProcess(
      [&] {
        ReadFormatted(kConsoleUnit, "(I2/I2)", kToMatchingParenthesis, {first, second});
        ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {third});
      },
      "1\n1 \n34\n");
  EXPECT_EQ(run.reads, 3);
  EXPECT_EQ(first, 1);    // cut by the end of its line
  EXPECT_EQ(second, 10);  // the typed blank counts as a zero again
  EXPECT_EQ(third, 3);
}

// Fields before the failing one keep their values, later ones are not changed.
TEST(FieldInput, ErrorBranchKeepsEarlierValues) {
  std::array<std::int32_t, 3> values = {-1, -1, -1};
  IoOutcome outcome = IoOutcome::Done;
  const auto run = RunInProcess(
      [&] {
        outcome = ReadFormatted(kConsoleUnit, "(3I1)", kToMatchingParenthesis,
                                {values[0], values[1], values[2]}, kErrorBranch);
      },
      "1x3\n");
  EXPECT_FALSE(run.ended);
  EXPECT_EQ(outcome, IoOutcome::Error);
  EXPECT_EQ(values, (std::array<std::int32_t, 3>{1, -1, -1}));
}

// A typed line of `length` characters, 7 and then letters. Built in place: GCC 12 warns
// falsely (-Wrestrict) about "text" + std::string.
std::string TypedLine(std::size_t length) {
  std::string line(length, 'x');
  line[0] = '7';
  line += '\n';
  return line;
}

// A typed line of 132 characters is a record; one more is a data-format error.
TEST(FieldInput, ConsoleLineLimit) {
  for (const std::size_t length : {std::size_t{132}, std::size_t{133}, std::size_t{100000}}) {
    SCOPED_TRACE(length);
    std::int32_t value = -1;
    IoOutcome outcome = IoOutcome::Done;
    const auto run = RunInProcess(
        [&] {
          outcome =
              ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {value}, kErrorBranch);
        },
        TypedLine(length));
    EXPECT_EQ(outcome, length <= 132 ? IoOutcome::Done : IoOutcome::Error);
    EXPECT_EQ(value, length <= 132 ? 7 : -1);
  }
  const auto run = RunInProcess(
      [] {
        std::int32_t value = 0;
        ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {value});
      },
      std::string(133, '1') + "\n");
  EXPECT_EQ(ReportedCode(run.output), 1273);
}

// A literal on input, and items whose kind does not match their descriptor.
TEST(FieldInput, FormatErrorsOfReads) {
  struct Row {
    const char* name;
    std::string_view format;
    int errorCode;
  };
  const Row rows[] = {
      {"a literal", "('x',I1)", 1280},
      {"a Hollerith text", "(1Hx,I1)", 1280},
      {"a real item under I", "(F2.0,I1)", 1282},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto run = RunInProcess(
        [&] {
          std::int32_t integer = 0;
          double real = 0.0;
          ReadFormatted(kConsoleUnit, row.format, kToMatchingParenthesis, {integer, real});
        },
        "12\n");
    EXPECT_EQ(ReportedCode(run.output), row.errorCode);
  }
}

// Any typed line, read under the program's kinds of fields with an error branch, either
// converts or takes the branch; under the sanitizers this also guards the buffers.
TEST(FieldInput, ArbitraryLinesConvertOrTakeTheBranch) {
  constexpr std::string_view kAlphabet = "0123456789+-.eEdD xN\t";
  constexpr std::string_view kFormats[] = {
      "(I1)", "(I36)", "(I40)", "(F8.2)", "(F45.3)", "(I2,I2,A1,1X,I3,I2,A1,1X,2(F8.2,1X))"};
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  std::string input;
  constexpr int kLines = 3000;
  for (int i = 0; i < kLines; ++i) {
    const std::size_t length = next() % 140;
    for (std::size_t c = 0; c < length; ++c) input += kAlphabet[next() % kAlphabet.size()];
    input += '\n';
  }
  int done = 0;
  int errors = 0;
  const auto run = RunInProcess(
      [&] {
        for (int i = 0; i < kLines; ++i) {
          const std::string_view format = kFormats[static_cast<std::size_t>(i) % 6];
          std::array<std::int32_t, 4> integers{};
          std::array<double, 2> reals{};
          std::array<char, 2> letters{};
          IoOutcome outcome = IoOutcome::Done;
          if (format.size() > 8) {
            outcome = ReadFormatted(kConsoleUnit, format, kToMatchingParenthesis,
                                    {integers[0], integers[1], letters[0], integers[2], integers[3],
                                     letters[1], reals[0], reals[1]},
                                    kErrorBranch);
          } else if (format[1] == 'I') {
            outcome = ReadFormatted(kConsoleUnit, format, kToMatchingParenthesis, {integers[0]},
                                    kErrorBranch);
          } else {
            outcome = ReadFormatted(kConsoleUnit, format, kToMatchingParenthesis, {reals[0]},
                                    kErrorBranch);
          }
          (outcome == IoOutcome::Done ? done : errors) += 1;
        }
      },
      input);
  EXPECT_FALSE(run.ended);
  EXPECT_EQ(done + errors, kLines);
  EXPECT_GT(done, 0);
  EXPECT_GT(errors, 0);
}

// Real fields of digits, a point or none, and an exponent or none, under several implied
// decimal counts: each must give the correctly rounded double of the text it stands for,
// short mantissas with small powers of ten (worked out in one exact step) and long ones alike.
TEST(FieldInput, RealFieldsAreCorrectlyRounded) {
  std::mt19937_64 random(20261222);
  auto below = [&random](std::uint64_t limit) { return random() % limit; };
  int mismatches = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string mantissa;
    const std::uint64_t digitCount = 1 + below(i % 4 == 0 ? 24 : 16);
    for (std::uint64_t d = 0; d < digitCount; ++d) mantissa += static_cast<char>('0' + below(10));
    const bool pointTyped = below(2) == 0;
    if (pointTyped) mantissa.insert(below(mantissa.size() + 1), 1, '.');
    const bool exponentTyped = below(3) == 0;
    const int exponent = exponentTyped ? static_cast<int>(below(61)) - 30 : 0;
    const int decimals = static_cast<int>(below(8));
    const std::string sign = below(4) == 0 ? "-" : "";
    // Built with += only: GCC 12 warns falsely (-Wrestrict) about "text" + std::string.
    std::string field = sign + mantissa;
    if (exponentTyped) {
      field += 'E';
      field += std::to_string(exponent);
    }
    // The same number as a text for the library's correctly rounded conversion.
    std::string reference = sign + mantissa;
    reference += 'e';
    reference += std::to_string(exponent - (pointTyped ? 0 : decimals));
    double expected = 0.0;
    std::from_chars(reference.data(), reference.data() + reference.size(), expected);

    InputRecord record;
    record.Start(field);
    double value = 1.0;
    const IoStatus status =
        EditRealInput(record, static_cast<int>(field.size()), decimals, value);
    if ((!status.ok() || value != expected) && ++mismatches <= 10) {
      ADD_FAILURE() << "F" << field.size() << "." << decimals << " of " << field << ": "
                    << std::setprecision(17) << value << " instead of " << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The state a read leaves behind: what it gave back, and where it left the record.
struct FieldOutcome {
  int errorCode = 0;
  std::uint64_t valueBits = 0;  // the sentinel's bits when the read failed
  std::size_t column = 0;
  bool blankAsZero = false;
  char nextColumn = '\0';

  bool operator==(const FieldOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FieldOutcome& outcome) {
  return out << "code " << outcome.errorCode << ", value bits " << std::hex << outcome.valueBits
             << std::dec << ", column " << outcome.column << ", blank-as-zero "
             << outcome.blankAsZero << ", next '" << outcome.nextColumn << "'";
}

// The field at `offset` of `record`, read by `edit` into a variable that holds a sentinel
// beforehand.
template <typename Value, typename Edit>
FieldOutcome ReadField(std::string_view record, std::size_t offset, Edit edit) {
  InputRecord input;
  input.Start(record);
  input.Skip(offset);
  Value value = static_cast<Value>(-77);
  const IoStatus status = edit(input, value);
  FieldOutcome outcome;
  outcome.errorCode = status.ok() ? 0 : static_cast<int>(status.code());
  if constexpr (std::is_same_v<Value, double>) {
    outcome.valueBits = std::bit_cast<std::uint64_t>(value);
  } else {
    outcome.valueBits = static_cast<std::uint32_t>(value);
  }
  outcome.column = input.column();
  outcome.blankAsZero = input.blankAsZero();
  outcome.nextColumn = input.NextColumn();
  return outcome;
}

// A field read both ways: the editors' short way for plain fields must agree with the
// column-by-column way in the value's bits (the sign of zero too), the error, and the
// column and blank-as-zero mode it leaves.
struct BothWays {
  FieldOutcome integerShort, integerByColumn, realShort, realByColumn;
};

BothWays ReadBothWays(std::string_view record, std::size_t offset, int width, int decimals) {
  using Real = double;
  using Integer = std::int32_t;
  return {
      ReadField<Integer>(record, offset,
                         [&](InputRecord& r, Integer& v) { return EditIntegerInput(r, width, v); }),
      ReadField<Integer>(
          record, offset,
          [&](InputRecord& r, Integer& v) { return EditIntegerInputByColumn(r, width, v); }),
      ReadField<Real>(record, offset,
                      [&](InputRecord& r, Real& v) { return EditRealInput(r, width, decimals, v); }),
      ReadField<Real>(record, offset,
                      [&](InputRecord& r, Real& v) {
                        return EditRealInputByColumn(r, width, decimals, v);
                      }),
  };
}

// Fields at the edges where the short way hands over to the column-by-column one: the
// width and digit counts around its limits, the exact-scaling limits, signs that start an
// exponent, a sign alone, the int32 range, and fields cut by the record's end.
TEST(FieldInput, ShortWayAgreesAtItsEdges) {
  struct Row {
    std::string_view record;
    int width;
    int decimals;
  };
  const std::string nineteen(19, '9');
  const std::string twenty = "1" + std::string(19, '0');
  const Row rows[] = {
      {"999999999999999", 15, 0},        {"1000000000000000", 16, 0},
      {"100000000000000.0", 17, 0},      {"0.000000000000000001", 20, 0},
      {nineteen, 19, 0},                 {twenty, 20, 0},
      {nineteen, 25, 3},                 {"12345", 5, 22},
      {"12345", 5, 23},                  {"1.0000000000000000000001", 24, 0},
      {".0000000000000000000001", 23, 0}, {"-", 1, 0},
      {"- ", 2, 0},                      {" -", 2, 0},
      {"  -5", 4, 2},                    {"0-5", 3, 0},
      {"-0-5", 4, 0},                    {"5-", 2, 0},
      {"+", 1, 0},                       {"+.", 2, 0},
      {"-.", 2, 1},                      {"..", 2, 0},
      {"1.5-3", 5, 0},                   {"1.5e", 4, 0},
      {"2147483647", 10, 0},             {"2147483648", 10, 0},
      {"-2147483648", 11, 0},            {"-2147483649", 11, 0},
      {" 2147483647 ", 12, 0},           {"-214748364 ", 11, 0},
      {"0000000000000000002147483648", 28, 0},
      {"12", 8, 2},                      {"1 2", 6, 2},
      {"-", 5, 0},                       {"", 3, 0},
      {"15841.62", 8, 2},                {"51", 2, 0},
      {"1306", 4, 2},                    {"1x", 3, 1},
  };
  for (const Row& row : rows) {
    for (const std::size_t offset : {std::size_t{0}, std::size_t{2}}) {
      const std::string record = std::string(offset, '7') + std::string(row.record);
      SCOPED_TRACE(::testing::Message() << "I/F" << row.width << "." << row.decimals << " of \""
                                      << record << "\" at " << offset);
      const BothWays read = ReadBothWays(record, offset, row.width, row.decimals);
      EXPECT_EQ(read.integerShort, read.integerByColumn);
      EXPECT_EQ(read.realShort, read.realByColumn);
    }
  }
}

// Random fields over the characters a numeric field may meet, at random offsets of records
// shorter and longer than the field, read both ways.
TEST(FieldInput, ShortWayAgreesOnRandomFields) {
  constexpr std::string_view kAnyCharacters = "0123456789 .+-eEdDx";
  constexpr std::string_view kPlainCharacters = "0123456789000000000 .+-";
  std::mt19937_64 random(19830917);
  auto below = [&random](std::size_t limit) { return static_cast<std::size_t>(random() % limit); };
  int realsConverted = 0;
  constexpr int kFields = 300000;
  for (int i = 0; i < kFields; ++i) {
    // Most fields are plain, so that the short way takes them or gives up late.
    const std::string_view alphabet = i % 4 == 0 ? kAnyCharacters : kPlainCharacters;
    const std::size_t offset = below(4) == 0 ? below(6) : 0;
    const std::size_t length = below(46);
    std::string record;
    for (std::size_t c = 0; c < offset + length; ++c) record += alphabet[below(alphabet.size())];
    if (below(3) == 0) record.resize(below(record.size() + 1));  // a record shorter than that
    const int width = 1 + static_cast<int>(below(i % 2 == 0 ? 45 : 12));
    const int decimals = static_cast<int>(below(10));
    const BothWays read = ReadBothWays(record, offset, width, decimals);
    const bool agree =
        read.integerShort == read.integerByColumn && read.realShort == read.realByColumn;
    if (!agree) {
      ADD_FAILURE() << "I/F" << width << "." << decimals << " of \"" << record << "\" at "
                    << offset << ": integer " << read.integerShort << " / "
                    << read.integerByColumn << "; real " << read.realShort << " / "
                    << read.realByColumn;
      break;
    }
    realsConverted += read.realShort.errorCode == 0 ? 1 : 0;
  }
  // The fields are not all errors, or the comparison would say little about the values.
  EXPECT_GT(realsConverted, kFields / 4);
}

}  // namespace
}  // namespace dialgp

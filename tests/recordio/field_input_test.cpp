// Input editing of I, F and A fields, read from typed console lines through ReadFormatted.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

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
    {"a sign after a leading zero", "(I3)", "0-3", -3, 0},
    {"a sign after leading blanks", "(I4)", "  -5", -5, 0},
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
    // A blank or zero before a sign is skipped and leaves the field at the start of its
    // mantissa: the sign is the mantissa's, not the start of an exponent (these read as zero).
    {"a minus sign after leading blanks", "(F5.0)", "  -51", -51.0, 0},
    {"a right-aligned negative number", "(F3.0)", " -5", -5.0, 0},
    {"a negative reading after leading blanks", "(F8.2)", "  -0.005", -0.005, 0},
    {"a minus sign after a skipped zero", "(F3.0)", "0-3", -3.0, 0},
    {"a plus sign after a leading blank", "(F4.0)", " +12", 12.0, 0},
    {"a minus sign after leading blanks and zeros alone is negative zero", "(F3.0)", "0 -", -0.0,
     0},
    {"a blank after the minus sign is a skipped zero", "(F3.0)", "- 5", -5.0, 0},
    {"a sign after a digit and a typed blank starts an exponent", "(F5.0)", "12 -3", 0.12, 0},
    {"a sign after the point starts an exponent", "(F4.0)", ".5-1", 0.05, 0},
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
    {"two signs with a skipped zero between", "(F5.0)", "-0-3", 0.0, 1236},
    {"two signs with a skipped blank between", "(F5.0)", "- -5", 0.0, 1236},
    {"two signs after a skipped zero", "(F5.0)", "0--3", 0.0, 1236},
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

// Command 2's line with negative readings typed after blanks: the second reading's field is
// "  -0.005", which once read as an exponent and failed.
TEST(FieldInput, CommandTwoLineWithNegativeReadings) {
  std::array<std::int32_t, 4> whole{};
  std::array<char, 2> letters{};
  std::array<double, 2> readings{};
  IoOutcome outcome = IoOutcome::Error;
  const auto run = RunInProcess(
      [&] {
        outcome = ReadFormatted(kConsoleUnit, "(I2,I2,A1,1X,I3,I2,A1,1X,2(F8.2,1X))",
                                kToMatchingParenthesis,
                                {whole[0], whole[1], letters[0], whole[2], whole[3], letters[1],
                                 readings[0], readings[1]},
                                kErrorBranch);
      },
      "4100N 07300W -123.125   -0.005\n");
  EXPECT_FALSE(run.ended);
  EXPECT_EQ(outcome, IoOutcome::Done);
  EXPECT_EQ(whole, (std::array<std::int32_t, 4>{41, 0, 73, 0}));
  EXPECT_EQ(letters, (std::array<char, 2>{'N', 'W'}));
  EXPECT_EQ(readings, (std::array<double, 2>{-123.125, -0.005}));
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

// A typed line of 132 characters is a record; one more is a data-format error, and an error
// branch drops the rest of the line.
TEST(FieldInput, ConsoleLineLimit) {
  for (const std::size_t length : {std::size_t{132}, std::size_t{133}, std::size_t{100000}}) {
    SCOPED_TRACE(length);
    std::int32_t value = -1;
    std::int32_t next = -1;
    IoOutcome outcome = IoOutcome::Done;
    const auto run = RunInProcess(
        [&] {
          outcome =
              ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {value}, kErrorBranch);
          ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {next});
        },
        TypedLine(length) + "5\n");
    EXPECT_EQ(outcome, length <= 132 ? IoOutcome::Done : IoOutcome::Error);
    EXPECT_EQ(value, length <= 132 ? 7 : -1);
    EXPECT_EQ(next, 5);  // the line after, whatever was left of the long one
    EXPECT_EQ(run.output, TypedLine(length).substr(0, length) + "\r\n5\r\n");
  }
  const auto run = RunInProcess(
      [] {
        std::int32_t value = 0;
        ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {value});
      },
      std::string(133, '1') + "\n");
  EXPECT_EQ(ReportedCode(run.output), 1273);
  // Reported as soon as the 133rd character is read: the screen shows the 132 taken, and the
  // rest of the line is never read.
  EXPECT_TRUE(run.output.starts_with(std::string(132, '1') + "\r\n? Error: "));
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

// The field rules read plainly, to check the editors against: each takes the characters of
// a numeric field (blanks inside the line already zeros, columns past its end left out) and
// gives the value, or nothing for a field that is an error.

constexpr bool IsDigitCharacter(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsSignCharacter(char c) { return c == '+' || c == '-'; }

// The characters that the `width` columns from `column` give a numeric field.
std::string NumericColumns(std::string_view line, std::size_t column, std::size_t width) {
  std::string field;
  for (std::size_t c = column; c < column + width && c < line.size(); ++c) {
    field += line[c] == ' ' ? '0' : line[c];
  }
  return field;
}

// Leading zeros are skipped; the rest is at most 36 characters, an optional sign and digits
// within the 32-bit range.
std::optional<std::int32_t> ReferenceInteger(std::string_view field) {
  field.remove_prefix(std::min(field.find_first_not_of('0'), field.size()));
  if (field.size() > 36) return std::nullopt;
  if (field.empty()) return 0;
  const bool negative = field[0] == '-';
  if (IsSignCharacter(field[0])) field.remove_prefix(1);
  if (field.empty() || !std::all_of(field.begin(), field.end(), IsDigitCharacter)) {
    return std::nullopt;
  }
  field.remove_prefix(std::min(field.find_first_not_of('0'), field.size() - 1));
  if (field.size() > 10) return std::nullopt;
  const std::int64_t magnitude = std::stoll(std::string(field));
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

// Zeros at the start of the mantissa (before and after its sign) are skipped; then digits and
// one point; then an exponent started by E, e, D, d (an optional sign after it) or by a sign,
// its leading zeros skipped and then digits. The characters kept, an E for a sign that starts
// the exponent included, are at most 40. The value is the decimal text's, correctly rounded,
// with d implied decimals when no point was typed; no digit at all is zero.
std::optional<double> ReferenceReal(std::string_view field, int decimals) {
  std::size_t at = 0;
  int kept = 0;
  const auto skipZeros = [&] {
    while (at < field.size() && field[at] == '0') ++at;
  };
  skipZeros();
  bool negative = false;
  if (at < field.size() && IsSignCharacter(field[at])) {
    negative = field[at++] == '-';
    ++kept;
    skipZeros();
  }
  std::string digits;
  bool point = false;
  int fractionDigits = 0;
  for (; at < field.size() && (IsDigitCharacter(field[at]) || field[at] == '.'); ++at) {
    ++kept;
    if (field[at] == '.') {
      if (point) return std::nullopt;
      point = true;
    } else {
      digits += field[at];
      fractionDigits += point ? 1 : 0;
    }
  }
  long exponent = 0;
  if (at < field.size()) {
    const char start = field[at++];
    bool exponentNegative = start == '-';
    if (IsSignCharacter(start)) {
      if (digits.empty() && !point) return std::nullopt;  // two signs at the mantissa's start
      kept += 2;
    } else if (start == 'E' || start == 'e' || start == 'D' || start == 'd') {
      ++kept;
      if (at < field.size() && IsSignCharacter(field[at])) {
        exponentNegative = field[at++] == '-';
        ++kept;
      }
    } else {
      return std::nullopt;
    }
    skipZeros();
    for (; at < field.size(); ++at) {
      if (!IsDigitCharacter(field[at])) return std::nullopt;
      ++kept;
      exponent = std::min(exponent * 10 + (field[at] - '0'), 1'000'000L);
    }
    if (exponentNegative) exponent = -exponent;
  }
  if (kept > 40) return std::nullopt;
  if (digits.find_first_not_of('0') == std::string::npos) return negative ? -0.0 : 0.0;
  std::string text = negative ? "-" : "";
  text += digits;
  text += 'e';
  text += std::to_string(exponent - fractionDigits - (point ? 0 : decimals));
  const double value = std::strtod(text.c_str(), nullptr);
  if (std::isinf(value)) return std::nullopt;  // beyond the largest double
  return value;
}

// The values of one read of the command 2 line's format, or of a single I or F field.
struct LineValues {
  std::array<std::int32_t, 4> integers{};
  std::array<char, 2> letters{};
  std::array<double, 2> reals{};
  IoOutcome outcome = IoOutcome::Done;

  bool operator==(const LineValues& other) const {
    // Reals by their bits, so that the sign of zero counts.
    return integers == other.integers && letters == other.letters &&
           std::bit_cast<std::uint64_t>(reals[0]) == std::bit_cast<std::uint64_t>(other.reals[0]) &&
           std::bit_cast<std::uint64_t>(reals[1]) == std::bit_cast<std::uint64_t>(other.reals[1]) &&
           outcome == other.outcome;
  }
};

std::ostream& operator<<(std::ostream& out, const LineValues& values) {
  out << std::setprecision(17) << "integers " << values.integers[0] << " " << values.integers[1]
      << " " << values.integers[2] << " " << values.integers[3] << ", letters '"
      << values.letters[0] << values.letters[1] << "', reals " << values.reals[0] << " "
      << values.reals[1] << ", " << (values.outcome == IoOutcome::Done ? "done" : "error");
  return out;
}

constexpr std::string_view kCommandTwoFormat = "(I2,I2,A1,1X,I3,I2,A1,1X,2(F8.2,1X))";

// What the field rules give for `line` under `format`, field by field, stopping at the first
// error (the fields before it keep their values).
LineValues ReferenceRead(std::string_view format, std::string_view line) {
  LineValues values;
  if (line.size() > 132) {
    values.outcome = IoOutcome::Error;
    return values;
  }
  struct Field {
    char kind;  // 'I', 'F' or 'A'
    std::size_t column;
    std::size_t width;
    void* value;
  };
  std::vector<Field> fields;
  if (format == kCommandTwoFormat) {
    fields = {{'I', 0, 2, &values.integers[0]}, {'I', 2, 2, &values.integers[1]},
              {'A', 4, 1, &values.letters[0]},  {'I', 6, 3, &values.integers[2]},
              {'I', 9, 2, &values.integers[3]}, {'A', 11, 1, &values.letters[1]},
              {'F', 13, 8, &values.reals[0]},   {'F', 22, 8, &values.reals[1]}};
  } else if (format[1] == 'I') {
    fields = {{'I', 0, std::stoul(std::string(format.substr(2))), &values.integers[0]}};
  } else {
    fields = {{'F', 0, std::stoul(std::string(format.substr(2))), &values.reals[0]}};
  }
  // Every F field here has its decimals after the point of the format.
  const int decimals = format[format.size() - 2] - '0';
  for (const Field& field : fields) {
    if (field.kind == 'A') {
      *static_cast<char*>(field.value) = field.column < line.size() ? line[field.column] : ' ';
      continue;
    }
    const std::string characters = NumericColumns(line, field.column, field.width);
    if (field.kind == 'I') {
      const std::optional<std::int32_t> integer = ReferenceInteger(characters);
      if (!integer) {
        values.outcome = IoOutcome::Error;
        return values;
      }
      *static_cast<std::int32_t*>(field.value) = *integer;
    } else {
      const std::optional<double> real = ReferenceReal(characters, decimals);
      if (!real) {
        values.outcome = IoOutcome::Error;
        return values;
      }
      *static_cast<double*>(field.value) = *real;
    }
  }
  return values;
}

// Any typed line, read under the program's kinds of fields with an error branch, gives what
// the field rules read plainly give: the same values (the sign of zero too), the same branch,
// and the values before a failing field; under the sanitizers this also guards the buffers.
TEST(FieldInput, ArbitraryLinesReadAsTheFieldRulesSay) {
  constexpr std::string_view kAlphabet = "0123456789+-.eEdD xN\t";
  constexpr std::string_view kFormats[] = {"(I1)",   "(I36)",   "(I40)",
                                           "(F8.2)", "(F45.3)", kCommandTwoFormat};
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  std::vector<std::string> lines;
  std::string input;
  constexpr int kLines = 20000;
  for (int i = 0; i < kLines; ++i) {
    std::string line;
    const std::size_t length = next() % 140;
    for (std::size_t c = 0; c < length; ++c) line += kAlphabet[next() % kAlphabet.size()];
    input += line;
    input += '\n';
    lines.push_back(std::move(line));
  }
  std::vector<LineValues> read(kLines);
  const auto run = RunInProcess(
      [&] {
        for (std::size_t i = 0; i < read.size(); ++i) {
          const std::string_view format = kFormats[i % 6];
          LineValues& values = read[i];
          if (format == kCommandTwoFormat) {
            values.outcome = ReadFormatted(
                kConsoleUnit, format, kToMatchingParenthesis,
                {values.integers[0], values.integers[1], values.letters[0], values.integers[2],
                 values.integers[3], values.letters[1], values.reals[0], values.reals[1]},
                kErrorBranch);
          } else if (format[1] == 'I') {
            values.outcome = ReadFormatted(kConsoleUnit, format, kToMatchingParenthesis,
                                           {values.integers[0]}, kErrorBranch);
          } else {
            values.outcome = ReadFormatted(kConsoleUnit, format, kToMatchingParenthesis,
                                           {values.reals[0]}, kErrorBranch);
          }
        }
      },
      input);
  EXPECT_FALSE(run.ended);
  int done = 0;
  int mismatches = 0;
  for (std::size_t i = 0; i < read.size(); ++i) {
    const std::string_view format = kFormats[i % 6];
    const LineValues expected = ReferenceRead(format, lines[i]);
    done += expected.outcome == IoOutcome::Done ? 1 : 0;
    if (!(read[i] == expected) && ++mismatches <= 10) {
      ADD_FAILURE() << format << " of \"" << lines[i] << "\": " << read[i] << " instead of "
                    << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
  // Both outcomes are common, so neither side of the comparison is empty.
  EXPECT_GT(done, kLines / 10);
  EXPECT_GT(kLines - done, kLines / 10);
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
    const IoStatus status = EditRealInput(record, static_cast<int>(field.size()), decimals, value);
    if ((!status.ok() || value != expected) && ++mismatches <= 10) {
      ADD_FAILURE() << "F" << field.size() << "." << decimals << " of " << field << ": "
                    << std::setprecision(17) << value << " instead of " << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace dialgp

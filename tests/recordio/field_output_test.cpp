// Output editing of I, F and A fields and of literals, as the screen shows them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "recordio/decimal_rounding.h"
#include "recordio/edit_output.h"
#include "recordio/record_io.h"
#include "tests/support/fake_platform.h"

namespace dialgp {
namespace {

using testing::RunInProcess;

// One row prints a single value through a format and gives the exact text the screen must then
// show. The name labels the row in failure messages.
struct OutputCase {
  const char* name;
  std::string_view format;  // starts with 1X: the blank carriage control shows nothing
  // The only value passed to the write. A format with a second data item therefore stops there, as
  // in (1X,A1,3X,A1) with 'a', which shows the letter and the three blanks but no second field.
  OutputItem item;
  const char* shown;
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rounding works on the value's 18 significant digits, not on its exact binary value. 1000.005 is
// held as 1000.00499999999999545, whose 18 digits are 1000.00500000000000, so two decimals give
// 1000.01. 2.675 is held just below the tie and its 18 digits still read 2.67499999999999982, so
// it gives 2.67. A tie rounds away from zero, as -123.125 to -123.13 shows.
const OutputCase kOutputCases[] = {
    {"an integer right-justified", "(1X,I4)", std::int32_t{42}, "  42"},
    {"a negative integer that just fits", "(1X,I4)", std::int32_t{-123}, "-123"},
    {"a negative integer one column too wide", "(1X,I4)", std::int32_t{-1234}, "****"},
    {"an integer too wide", "(1X,I4)", std::int32_t{12345}, "****"},
    {"zero", "(1X,I3)", std::int32_t{0}, "  0"},
    {"the most negative integer", "(1X,I11)", std::numeric_limits<std::int32_t>::min(),
     "-2147483648"},
    {"no digit before the point", "(1X,F6.2)", 0.25, "   .25"},
    {"a negative fraction", "(1X,F6.2)", -0.25, "  -.25"},
    {"zero with decimals", "(1X,F8.2)", 0.0, "     .00"},
    {"a small negative value rounds to zero without a sign", "(1X,F6.2)", -0.001, "   .00"},
    {"a small value rounds to zero", "(1X,F6.2)", 0.004, "   .00"},
    {"negative zero", "(1X,F6.2)", -0.0, "   .00"},
    {"a reading", "(1X,F8.2)", 15841.62, "15841.62"},
    {"a reading in a wider field", "(1X,F10.2)", 26929.92, "  26929.92"},
    {"seconds", "(1X,F6.2)", 59.99, " 59.99"},
    {"no decimals", "(1X,F5.0)", 12.0, "  12."},
    {"zero without decimals", "(1X,F5.0)", 0.0, "   0."},
    {"a negative value rounding to zero without decimals", "(1X,F5.0)", -0.4, "   0."},
    {"a negative half rounds away from zero", "(1X,F5.0)", -0.5, "  -1."},
    {"half up on the 18-digit expansion", "(1X,F7.2)", 1000.005, "1000.01"},
    {"an exact tie of a negative value", "(1X,F7.2)", -123.125, "-123.13"},
    {"just below a tie stays below", "(1X,F5.2)", 2.675, " 2.67"},
    {"a rounding that adds a digit does not fit", "(1X,F5.2)", 99.996, "*****"},
    {"a rounding that adds a digit fits", "(1X,F4.2)", 0.996, "1.00"},
    {"a rounding up from below the last decimal", "(1X,F4.2)", 0.006, " .01"},
    {"one column too few", "(1X,F5.2)", 100.0, "*****"},
    {"one column too few for the sign", "(1X,F5.2)", -10.0, "*****"},
    {"decimals beyond the 18 digits are zeros", "(1X,F21.20)", 0.1, ".10000000000000000600"},
    {"a huge value", "(1X,F10.3)", 1e300, "**********"},
    {"a large value that fits", "(1X,F26.1)", 1e20, "   100000000000000000000.0"},
    {"no room for the point and the decimals", "(1X,F2.2)", 0.5, "**"},
    {"not a number", "(1X,F6.2)", kNaN, "******"},
    {"an infinity", "(1X,F6.2)", kInfinity, "******"},
    {"a negative infinity", "(1X,F6.2)", -kInfinity, "******"},
    {"a character value right-justified", "(1X,A5)", "abc", "  abc"},
    {"a character value cut to its leftmost characters", "(1X,A2)", "abc", "ab"},
    {"A without a width writes the value unchanged", "(1X,A)", "abc ", "abc "},
    {"a single character", "(1X,A1)", 'N', "N"},
    {"a literal with doubled apostrophes", "(1X,'it''s',A1)", 'x', "it'sx"},
    {"a Hollerith text", "(1X,2HOK,A1)", '!', "OK!"},
    {"blanks from X up to the next data item", "(1X,A1,3X,A1)", 'a', "a   "},
};

TEST(FieldOutput, EditsTheTable) {
  for (const OutputCase& row : kOutputCases) {
    SCOPED_TRACE(row.name);
    // Each row gets a run of its own, with no console input, so the output compared below holds
    // this one write alone.
    const auto run = RunInProcess(
        [&] { WriteFormatted(kConsoleUnit, row.format, kToMatchingParenthesis, {row.item}); }, "");
    // A value that does not fit fills its field with asterisks and the run goes on, so even those
    // rows must not end it.
    EXPECT_FALSE(run.ended);
    EXPECT_EQ(run.output, row.shown);
  }
}

// Fw.d built straight from the 18-digit expansion: the sign, the integer digits (a lone 0
// only without decimals), the point and the decimals, right-justified, or w asterisks.
std::string ExpansionField(int width, int decimals, double value) {
  const std::string asterisks(static_cast<std::size_t>(width), '*');
  // The point and the decimals alone take decimals + 1 columns, so F2.2 cannot hold even .50.
  // Infinities and NaN have no digits to expand and must leave before the rounding.
  if (!std::isfinite(value) || decimals >= width) return asterisks;
  const FixedPointDigits rounded = RoundToDecimals(value, decimals);
  // The sign is decided after rounding: -0.001 with two decimals becomes .00 without a minus,
  // while -0.5 with none becomes -1. and keeps it. signbit also sees the sign of -0.0, which the
  // zero test then drops.
  std::string text = std::signbit(value) && !rounded.isZero ? "-" : "";
  // Position 0 is the units digit and higher positions lie to its left. A value that rounds below
  // 1 has no integer digits, so the loop adds nothing and .25 starts at its point.
  for (int position = rounded.IntegerDigits() - 1; position >= 0; --position) {
    text += rounded.DigitAt(position);
  }
  if (rounded.IntegerDigits() == 0 && decimals == 0) text += '0';
  text += '.';
  // Position -1 is the first decimal, and the count runs down to -decimals. With no decimals the
  // loop is skipped and the text ends in its point, as in 12.
  for (int position = -1; position >= -decimals; --position) text += rounded.DigitAt(position);
  // The length is known only after rounding, which can add a digit: 99.996 in F5.2 becomes 100.00,
  // six characters for five columns.
  if (text.size() > asterisks.size()) return asterisks;
  return std::string(asterisks.size() - text.size(), ' ') + text;
}

// Copies the bits instead of casting a pointer, which would break the aliasing rules. The result
// may be any double, including NaN, an infinity or a subnormal.
double FromBits(std::uint64_t bits) {
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Every field, whichever way its value is rounded and written, equals the one built from the
// expansion: every width from 1 to 20 and 0 to 10 decimals, on values beside ties, carries
// into a new digit, values of every size and the special values.
// Every I field against the decimal text of the value, right-justified, or asterisks.
TEST(FieldOutput, IntegerFieldsEqualTheDecimalText) {
  std::vector<std::int32_t> values = {0, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max()};
  // The counter is 64 bits wide because the step after 1,000,000,000 gives 10,000,000,000, which a
  // 32-bit integer cannot hold.
  for (std::int64_t power = 1; power <= 1'000'000'000; power *= 10) {
    // The length of the text changes at these values: 999 fits I3 while 1000 needs I4, and the
    // minus sign takes one column more.
    for (const std::int64_t near : {power - 1, power, power + 1}) {
      values.push_back(static_cast<std::int32_t>(near));
      values.push_back(static_cast<std::int32_t>(-near));
    }
  }
  // A fixed seed gives the same sequence in each run, so a failure can be repeated.
  std::mt19937 random(20261222);
  std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max());
  // The shift of 0 to 30 bits spreads the values over all lengths. Unshifted ones mostly have nine
  // or ten digits, while a shift of 30 leaves only -2 to 1.
  for (int i = 0; i < 2000; ++i) values.push_back(any(random) >> (i % 31));
  for (const std::int32_t value : values) {
    const std::string text = std::to_string(value);
    // The longest text, -2147483648, has 11 characters, so width 12 pads every value and width 1
    // overflows for all but single digits.
    for (int width = 1; width <= 12; ++width) {
      SCOPED_TRACE(text + " in I" + std::to_string(width));
      OutputRecord record;
      // Asterisks count as a successful edit, so the status must be ok at every width.
      ASSERT_TRUE(EditIntegerOutput(record, width, value).ok());
      const auto columns = static_cast<std::size_t>(width);
      const std::string expected = text.size() > columns
                                       ? std::string(columns, '*')
                                       : std::string(columns - text.size(), ' ') + text;
      EXPECT_EQ(record.text(), expected);
    }
  }
}

TEST(FieldOutput, RealFieldsEqualTheExpansionsField) {
  std::vector<double> values = {0.0,
                                -0.0,
                                5e-324,
                                -5e-324,
                                1e-310,
                                1000.005,
                                99.996,
                                99.995,
                                0.996,
                                9.9999999,
                                4e9,
                                4e9 - 0.5,
                                4294967295.75,
                                1e300,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 random(20260108);
  // Half-way points and their neighbours at 0 to 10 decimals (k + 0.005 and the like).
  std::uniform_int_distribution<std::int64_t> units(0, 10000000);
  for (int decimals = 0; decimals <= 10; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    for (int i = 0; i < 300; ++i) {
      // With units 1234 and two decimals this is 1234.5 / 100 = 12.345. Most such quotients have
      // no exact binary form and fall slightly to one side of the tie.
      const double tie = (static_cast<double>(units(random)) + 0.5) / scale;
      values.push_back(tie);
      values.push_back(std::nextafter(tie, 0.0));
      values.push_back(std::nextafter(tie, 1e300));
    }
  }
  // Just below powers of ten, where rounding up adds a digit.
  for (int power = -10; power <= 12; ++power) {
    // Ten to the power 2 gives 99.9999999999, which turns into 100 at nine decimals or fewer. The
    // factor on the next line gives 99.995, which already carries at one decimal.
    values.push_back(std::pow(10.0, power) * (1.0 - 1e-12));
    values.push_back(std::pow(10.0, power) * 0.99995);
  }
  // Every bit pattern, and magnitudes from 10^-12 to 10^12.
  for (int i = 0; i < 3000; ++i) values.push_back(FromBits(random()));
  std::uniform_real_distribution<double> exponents(-12.0, 12.0);
  // Drawing the exponent gives small and large magnitudes equal weight. Drawing the value itself
  // would leave hardly any below 1.
  for (int i = 0; i < 3000; ++i) values.push_back(std::pow(10.0, exponents(random)));
  // Readings and seconds as the program prints them.
  std::uniform_real_distribution<double> readings(-99999.0, 99999.0);
  for (int i = 0; i < 3000; ++i) values.push_back(readings(random));

  // More than eight million fields are compared, so mismatches are counted here and only the first
  // ten are printed.
  int mismatches = 0;
  for (const double value : values) {
    for (const double signedValue : {value, -value}) {
      for (int decimals = 0; decimals <= 10; ++decimals) {
        for (int width = 1; width <= 20; ++width) {
          // A new record for each field, since the comparison takes the record's whole text.
          OutputRecord record;
          ASSERT_TRUE(EditRealOutput(record, width, decimals, signedValue).ok());
          const std::string expected = ExpansionField(width, decimals, signedValue);
          if (record.text() != expected && ++mismatches <= 10) {
            // Seventeen significant digits identify a double uniquely, so the printed value can be
            // used to repeat the case.
            ADD_FAILURE() << std::setprecision(17) << "F" << width << "." << decimals << " of "
                          << signedValue << ": \"" << record.text() << "\" instead of \""
                          << expected << "\"";
          }
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(FieldOutput, AFieldPastTheEndOfTheRecordIsAnError) {
  OutputRecord record;
  // Leaves four columns free, one fewer than the F5.2 field needs. The value 1.5 fits the field
  // itself, so only the record's end can cause the error.
  ASSERT_TRUE(record.Append(std::string(OutputRecord::kCapacity - 4, ' ')).ok());
  const IoStatus status = EditRealOutput(record, 5, 2, 1.5);
  ASSERT_EQ(status.kind(), IoStatus::Kind::Error);
  EXPECT_EQ(status.code(), ErrorCode::OutputRecordTooLong);
  // The failed edit adds nothing, not even the four columns that had room.
  EXPECT_EQ(record.text().size(), OutputRecord::kCapacity - 4);
}

}  // namespace
}  // namespace dialgp

// Output editing of I, F and A fields and of literals, as the screen shows them.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "recordio/record_io.h"
#include "tests/support/fake_platform.h"

namespace dialgp {
namespace {

using testing::RunInProcess;

struct OutputCase {
  const char* name;
  std::string_view format;  // starts with 1X: the blank carriage control shows nothing
  OutputItem item;
  const char* shown;
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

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
    const auto run = RunInProcess(
        [&] { WriteFormatted(kConsoleUnit, row.format, kToMatchingParenthesis, {row.item}); }, "");
    EXPECT_FALSE(run.ended);
    EXPECT_EQ(run.output, row.shown);
  }
}

}  // namespace
}  // namespace dialgp

// Formats parsed once and kept: a buffer reused for another format must not be taken for the
// format it held before.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "recordio/format_cache.h"
#include "recordio/record_io.h"
#include "tests/support/fake_platform.h"

namespace dialgp {
namespace {

using testing::RunInProcess;

TEST(FormatCache, ParsesAReusedBufferAgain) {
  FormatCache cache;
  std::string buffer = "(I2)";
  const std::size_t itemsOfI2 = cache.Find(buffer).steps.size();
  EXPECT_EQ(&cache.Find(buffer), &cache.Find(buffer));
  buffer[2] = 'X';  // "(IX)": the same address and length, now an invalid format
  const ParsedFormat& changed = cache.Find(buffer);
  ASSERT_FALSE(changed.steps.empty());
  EXPECT_EQ(changed.steps.back().kind, FormatStep::Kind::Error);
  EXPECT_EQ(itemsOfI2, 2u);  // I2, and the ")" that ends the format
}

TEST(FormatCache, KeepsWorkingBeyondItsCapacity) {
  FormatCache cache;
  for (std::size_t width = 1; width <= 3 * FormatCache::kCapacity; ++width) {
    const std::string format = "(I" + std::to_string(width) + ")";
    const ParsedFormat& parsed = cache.Find(format);
    ASSERT_EQ(parsed.steps.size(), 2u);
    EXPECT_EQ(parsed.steps[0].edit.width, static_cast<int>(width));
  }
}

// Statements whose format text lies in the same buffer, changed between them.
TEST(FormatCache, StatementsSeeTheFormatAsItIsNow) {
  const auto run = RunInProcess(
      [] {
        std::string format = "(1X,I3)";
        WriteFormatted(kConsoleUnit, format, kToMatchingParenthesis, {std::int32_t{7}});
        format[4] = 'I';
        format[5] = '1';  // "(1X,I1)"
        WriteFormatted(kConsoleUnit, format, kToMatchingParenthesis, {std::int32_t{7}});
        format = "(1X,'Q')";
        WriteFormatted(kConsoleUnit, format, kToMatchingParenthesis);
      },
      "");
  EXPECT_FALSE(run.ended);
  EXPECT_EQ(run.output, "  7\r\n7\r\nQ");
}

}  // namespace
}  // namespace dialgp

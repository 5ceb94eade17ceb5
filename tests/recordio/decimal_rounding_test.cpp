// The 18-digit decimal expansion behind fixed-point output, checked against the C library's
// correctly rounded "%.17e" over the whole range of doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "recordio/decimal_rounding.h"

namespace dialgp {
namespace {

// Enough decimals that every one of the 18 significant digits is kept, unrounded.
constexpr int kAllDigits = 400;

// The expansion as "%.17e" writes it: the 18 digits and the power of ten of the first.
std::string ReferenceExpansion(double magnitude) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17e", magnitude);
  std::string digits(1, text[0]);
  digits.append(text + 2, 17);
  return digits + " e" + std::to_string(std::atoi(text + 20));
}

std::string Expansion(const FixedPointDigits& rounded) {
  return std::string(rounded.digits.data(), static_cast<std::size_t>(rounded.count)) + " e" +
         std::to_string(rounded.exponent);
}

double FromBits(std::uint64_t bits) {
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(DecimalRounding, ExpansionEqualsTheCorrectlyRoundedReference) {
  std::vector<double> values = {
      1000.005,
      -123.125,
      2.675,
      0.1,
      99.996,
      1.0,
      9.999999999999999e22,
      1e23,
      std::numeric_limits<double>::max(),
      std::numeric_limits<double>::min(),
      std::numeric_limits<double>::denorm_min(),
      FromBits(0x000FFFFFFFFFFFFFu),  // the largest subnormal
      5e-324,
      1e-310,
  };
  for (int power = -320; power <= 308; ++power) values.push_back(std::pow(10.0, power));
  // Every bit pattern is as likely: all exponents, subnormals included.
  std::mt19937_64 random(20240517);
  for (int i = 0; i < 200000; ++i) values.push_back(FromBits(random() >> 1));
  // Values as the program prints them: readings and seconds to a few decimals.
  std::uniform_real_distribution<double> readings(0.0, 99999.0);
  for (int i = 0; i < 100000; ++i) values.push_back(readings(random));
  for (int hundredths = 0; hundredths < 100000; ++hundredths) {
    values.push_back(static_cast<double>(hundredths) / 100.0 + 0.005);
  }

  int mismatches = 0;
  for (const double value : values) {
    const double magnitude = std::fabs(value);
    if (!std::isfinite(magnitude) || magnitude == 0.0) continue;
    const FixedPointDigits rounded = RoundToDecimals(value, kAllDigits);
    ASSERT_EQ(rounded.count, 18);
    const std::string expected = ReferenceExpansion(magnitude);
    if (Expansion(rounded) != expected && ++mismatches <= 10) {
      ADD_FAILURE() << "value " << value << ": " << Expansion(rounded) << " instead of "
                    << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(DecimalRounding, ZeroOfEitherSignHasNoDigits) {
  for (const double zero : {0.0, -0.0}) {
    const FixedPointDigits rounded = RoundToDecimals(zero, 2);
    EXPECT_TRUE(rounded.isZero);
    EXPECT_EQ(rounded.IntegerDigits(), 0);
    EXPECT_EQ(rounded.DigitAt(-1), '0');
  }
}

}  // namespace
}  // namespace dialgp

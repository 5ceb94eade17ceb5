// The 18-digit decimal expansion behind fixed-point output, checked against the C library's
// correctly rounded "%.17e" over the whole range of doubles.
#include "recordio/decimal_rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

// Half-way points at 0 to 10 decimals with their neighbours one and two units in the last
// place away, values beside powers of ten and beside the largest values that still fit narrow
// fields (99.995 in F5.2), values of every size, and readings and seconds as the program
// prints them.
std::vector<double> ValuesBesideTiesAndOfEverySize(std::uint64_t seed) {
  std::vector<double> values = {
      1000.005,           2.675, 0.125,        99.995,        999.995,     0.005, 0.0049999,
      4503599627370496.0, 1e15,  1e15 - 1,     9.5,           0.5,         1e-20, 4e9 - 0.5,
      4e9 - 1.0,          4e9,   4294967295.5, 4294967295.75, 4294967296.0};
  std::mt19937_64 random(seed);
  for (int decimals = 0; decimals <= 10; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    std::uniform_int_distribution<std::int64_t> units(0, 100000000);
    for (int i = 0; i < 4000; ++i) {
      double tie = (static_cast<double>(units(random)) + 0.5) / scale;
      for (int step = 0; step < 2; ++step) {
        values.push_back(tie);
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::nextafter(tie, 1e300));
        tie = std::nextafter(std::nextafter(tie, 1e300), 1e300);
      }
    }
  }
  for (int power = -20; power <= 20; ++power) {
    for (const double base : {std::pow(10.0, power), std::pow(10.0, power) * 0.99995}) {
      double below = base;
      double above = base;
      for (int step = 0; step < 50; ++step) {
        values.push_back(below);
        values.push_back(above);
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, 1e300);
      }
    }
  }
  for (int i = 0; i < 50000; ++i) values.push_back(FromBits(random() >> 1));
  std::uniform_real_distribution<double> exponents(-22.0, 17.0);
  for (int i = 0; i < 50000; ++i) values.push_back(std::pow(10.0, exponents(random)));
  std::uniform_real_distribution<double> readings(0.0, 99999.0);
  for (int i = 0; i < 50000; ++i) values.push_back(readings(random));
  return values;
}

// The count of units of 10^-decimals that the expansion's digits stand for; -1 when it has
// digits beyond 10^18 units, which no quick count can match.
std::int64_t UnitsOfExpansion(const FixedPointDigits& rounded, int decimals) {
  if (rounded.isZero) return 0;
  if (rounded.exponent + decimals >= 18) return -1;
  std::int64_t units = 0;
  for (int position = rounded.exponent; position >= -decimals; --position) {
    units = units * 10 + (rounded.DigitAt(position) - '0');
  }
  return units;
}

// Whenever the quick rounding claims a count, it is the one of RoundToDecimals, at every decimal
// count it takes; the values beside ties and at the top of its range are where a faulty
// proof shows.
TEST(DecimalRounding, QuickRoundingGivesTheCountOfTheExpansion) {
  int mismatches = 0;
  int taken = 0;
  int declined = 0;
  for (const double value : ValuesBesideTiesAndOfEverySize(20260107)) {
    for (const double signedValue : {value, -value}) {
      for (int decimals = 0; decimals <= 22; ++decimals) {
        std::uint32_t units = 0;
        if (!RoundToUnitsQuickly(signedValue, decimals, units)) {
          ++declined;
          continue;
        }
        ++taken;
        const std::int64_t expected =
            UnitsOfExpansion(RoundToDecimals(signedValue, decimals), decimals);
        if (units != expected && ++mismatches <= 10) {
          ADD_FAILURE() << std::setprecision(17) << "value " << signedValue << " to " << decimals
                        << " decimals: " << units << " instead of " << expected;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  // Both outcomes are exercised, so the comparison above is not empty.
  EXPECT_GT(taken, 1000000);
  EXPECT_GT(declined, 100000);
}

TEST(DecimalRounding, QuickRoundingTakesTheProgramsFieldsAndLeavesTies) {
  struct QuickCase {
    const char* name;
    double value;
    int decimals;
    bool taken;
    std::uint32_t units;
  };
  const QuickCase cases[] = {
      {"a reading in hundredths", 15841.62, 2, true, 1584162},
      {"seconds just below a minute", 59.99, 2, true, 5999},
      {"a negative value counts its magnitude", -26929.92, 2, true, 2692992},
      {"a fraction rounding up to a whole", 0.996, 2, true, 100},
      {"negative zero", -0.0, 2, true, 0},
      {"the smallest subnormal", 5e-324, 10, true, 0},
      {"whole degrees", 29.0, 0, true, 29},
      {"a tie after 18 digits just below its double", 1000.005, 2, false, 0},
      {"an exact tie", 123.125, 2, false, 0},
      {"a count beyond 32 bits", 4e9, 0, false, 0},
      {"more decimals than exact powers of ten", 0.5, 23, false, 0},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), 2, false, 0},
      {"an infinity", std::numeric_limits<double>::infinity(), 2, false, 0},
  };
  for (const QuickCase& row : cases) {
    SCOPED_TRACE(row.name);
    std::uint32_t units = 7;
    EXPECT_EQ(RoundToUnitsQuickly(row.value, row.decimals, units), row.taken);
    EXPECT_EQ(units, row.taken ? row.units : 7u);
  }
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

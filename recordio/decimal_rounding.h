// Decimal digits of a double for fixed-point output, rounded half up to a number of decimals.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace dialgp {

// A non-negative decimal number: significant digits, digit i standing for 10^(exponent - i).
struct FixedPointDigits {
  std::array<char, 18> digits{};
  int count = 0;     // significant digits held; all further digits are 0
  int exponent = 0;  // power of ten of digits[0]
  bool isZero = true;

  // The digit of the power of ten `position` ('0' where none is held).
  char DigitAt(int position) const {
    const int index = exponent - position;
    return index >= 0 && index < count ? digits[static_cast<unsigned>(index)] : '0';
  }
  // Digits before the decimal point (0 when the integer part is zero).
  int IntegerDigits() const { return isZero || exponent < 0 ? 0 : exponent + 1; }
};

// Rounds the magnitude of a finite value to `decimals` decimals: first the double's exact
// decimal value is correctly rounded to 18 significant digits, then that expansion is rounded
// half up (away from zero) at the last decimal kept. 1000.005, whose double lies just below,
// has the expansion 1000.00500000000000 and rounds to 1000.01.
FixedPointDigits RoundToDecimals(double magnitude, int decimals);

// 10^0 to 10^19, every power of ten below 2^64.
inline constexpr std::array<std::uint64_t, 20> kPowersOfTen = {
    1u,
    10u,
    100u,
    1000u,
    10000u,
    100000u,
    1000000u,
    10000000u,
    100000000u,
    1000000000u,
    10000000000u,
    100000000000u,
    1000000000000u,
    10000000000000u,
    100000000000000u,
    1000000000000000u,
    10000000000000000u,
    100000000000000000u,
    1000000000000000000u,
    10000000000000000000u,
};
static_assert(kPowersOfTen.size() == 20);

// 10^0 to 10^22, the powers of ten that a double holds exactly (5^22 < 2^53).
inline constexpr std::array<double, 23> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
static_assert(kExactPowersOfTen.size() == 23);

// Rounded values of this many units of the last decimal and more are left to RoundToDecimals,
// so that a count, rounded up or not, fits 32 bits: ten digits cover every field the program
// writes.
inline constexpr double kQuickUnitsLimit = 4e9;

// How far from a half-way point a scaled value below kQuickUnitsLimit must lie for the quick
// rounding to be proved: 2^-20.
inline constexpr double kQuickTieMargin = 0x1p-20;

// The rounding of RoundToDecimals, as a count of units of 10^-decimals, in a few double
// operations; false (and `units` untouched) when this quick test cannot prove the count: ties
// after 18 digits and values within kQuickTieMargin of one, counts from kQuickUnitsLimit on,
// more than 22 decimals, NaN and infinities. The sign of `value` is ignored.
//
// Let y = |value| * 10^decimals exactly and s its double product, below 4 * 10^9 < 2^32. s is
// within 2^-53 * 2^32 = 2^-21 of y, so q = floor(s) and f = s - q are exact (Sterbenz's lemma
// for s >= 1), and so is f - 1/2 wherever f >= 1/4. RoundToDecimals rounds y to 18
// significant digits, which moves it by at most half a unit of the 18th digit,
// 0.5 * 10^-17 * y < (q + 1) * 10^-17 < 2^-24, and rounds that half up. The nearest half-way point
// to s is q + 1/2, |f - 1/2| away; every other one lies 1/2 or more away. So when |f - 1/2| >
// 2^-20, more than both moves together, y, its 18-digit expansion and s round to the same q + (f >
// 1/2). 1000.005, whose product by 100 lands on 100000.5, fails the test and goes the long way,
// which rounds it up.
inline bool RoundToUnitsQuickly(double value, int decimals, std::uint32_t& units) {
  if (static_cast<unsigned>(decimals) >= kExactPowersOfTen.size()) return false;
  const double scaled = std::fabs(value) * kExactPowersOfTen[static_cast<unsigned>(decimals)];
  if (!(scaled < kQuickUnitsLimit)) return false;  // NaN and infinities too
  const auto whole = static_cast<std::uint32_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);
  if (!(std::fabs(fraction - 0.5) > kQuickTieMargin)) return false;
  units = fraction > 0.5 ? whole + 1 : whole;
  return true;
}

}  // namespace dialgp

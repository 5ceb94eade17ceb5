// Decimal digits of a double for fixed-point output, rounded half up to a number of decimals.
#pragma once

#include <array>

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
// Values whose rounded digits are proved equal are worked out in integer arithmetic; the
// rest go through the 18-digit expansion.
FixedPointDigits RoundToDecimals(double magnitude, int decimals);

// The same rounding, always through the 18-digit expansion.
FixedPointDigits RoundToDecimalsByExpansion(double magnitude, int decimals);

}  // namespace dialgp

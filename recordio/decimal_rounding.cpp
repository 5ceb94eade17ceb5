// Decimal digits of a double for fixed-point output.
#include "recordio/decimal_rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dialgp {

FixedPointDigits RoundToDecimals(double magnitude, int decimals) {
  FixedPointDigits result;
  magnitude = std::fabs(magnitude);
  if (magnitude == 0.0) return result;

  // "%.17e" gives 18 significant digits correctly rounded: d.ddddddddddddddddde+XX.
  char text[40];
  std::snprintf(text, sizeof text, "%.17e", magnitude);
  std::array<char, 18> expansion{};
  expansion[0] = text[0];
  for (int i = 1; i < 18; ++i) expansion[static_cast<unsigned>(i)] = text[i + 1];
  const int exponent = std::atoi(text + 20);

  // Digits at 10^-decimals and above are kept.
  const int keep = exponent + decimals + 1;
  if (keep >= 18) {
    result.digits = expansion;
    result.count = 18;
    result.exponent = exponent;
    result.isZero = false;
    return result;
  }
  if (keep < 0) return result;  // below half a unit of the last decimal
  const bool roundUp = expansion[static_cast<unsigned>(keep)] >= '5';
  result.digits = expansion;
  result.count = keep;
  result.exponent = exponent;
  if (roundUp) {
    int index = keep - 1;
    for (; index >= 0; --index) {
      char& digit = result.digits[static_cast<unsigned>(index)];
      if (digit != '9') {
        ++digit;
        break;
      }
      digit = '0';
    }
    if (index < 0) {
      // Every kept digit was 9 (or none was kept): the carry adds a digit in front.
      result.digits[0] = '1';
      result.count = 1;
      result.exponent = exponent + 1;
    }
  }
  for (int i = 0; i < result.count; ++i) {
    if (result.digits[static_cast<unsigned>(i)] != '0') result.isZero = false;
  }
  return result;
}

}  // namespace dialgp

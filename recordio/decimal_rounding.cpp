// Decimal digits of a double for fixed-point output.
#include "recordio/decimal_rounding.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace dialgp {

FixedPointDigits RoundToDecimals(double magnitude, int decimals) {
  FixedPointDigits result;
  magnitude = std::fabs(magnitude);
  if (magnitude == 0.0) return result;

  // Scientific notation with 17 decimals gives 18 significant digits correctly rounded from
  // the double's exact value: d.ddddddddddddddddde+XX (or three exponent digits).
  char text[40];
  const char* const end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 17).ptr;
  std::array<char, 18> expansion{};
  expansion[0] = text[0];
  for (int i = 1; i < 18; ++i) expansion[static_cast<unsigned>(i)] = text[i + 1];
  // text[19] is the 'e', text[20] the exponent's sign.
  int exponent = 0;
  for (const char* digit = text + 21; digit < end; ++digit)
    exponent = exponent * 10 + (*digit - '0');
  if (text[20] == '-') exponent = -exponent;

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

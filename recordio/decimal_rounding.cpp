// Decimal digits of a double for fixed-point output.
#include "recordio/decimal_rounding.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace dialgp {
namespace {

// GCC and Clang's 128-bit integer, for the product of a 53-bit significand and 10^19.
__extension__ using Uint128 = unsigned __int128;

// Rounded values below this many units of the last decimal are worked out in integers: far
// fewer than 18 digits, so the 18-digit expansion never decides the last digit kept alone.
constexpr std::uint64_t kIntegerLimit = kPowersOfTen[15];

// 2^exponent for an exponent of a normal double (-1022 to 1023), built from its bits.
constexpr double PowerOfTwo(int exponent) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(exponent + 1023) << 52);
}
static_assert(PowerOfTwo(-3) == 0.125 && PowerOfTwo(0) == 1.0 && PowerOfTwo(10) == 1024.0);

// The digits of `units` units of 10^-decimals.
FixedPointDigits DigitsOfUnits(std::uint64_t units, int decimals) {
  FixedPointDigits result;
  if (units == 0) return result;
  const char* const end =
      std::to_chars(result.digits.data(), result.digits.data() + result.digits.size(), units).ptr;
  result.count = static_cast<int>(end - result.digits.data());
  result.exponent = result.count - 1 - decimals;
  result.isZero = false;
  return result;
}

// Rounds in integer arithmetic where that provably gives the digits of the expansion route;
// false (and `result` untouched) otherwise.
//
// Let y = magnitude * 10^decimals exactly, q its integer part and f its fraction. The
// expansion route takes y to 18 significant digits, which moves it by at most
// 0.5 * 10^-17 * y < (q + 1) * 10^-17, and then rounds half up: floor(y18 + 1/2). So when f
// lies farther than (q + 1) * 10^-17 from 1/2, no half-way point lies between y and y18 and
// the result is floor(y + 1/2), worked out exactly from the double's bits. Ties such as
// 1000.005 (just below the tie, but a tie after 18 digits) lie closer and are left to the
// expansion.
bool RoundByIntegers(double magnitude, int decimals, FixedPointDigits& result) {
  if (decimals < 0 || decimals >= static_cast<int>(kPowersOfTen.size())) return false;
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biasedExponent = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // magnitude = significand * 2^-shift (subnormals have no hidden bit).
  const std::uint64_t significand =
      biasedExponent == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int shift = 1075 - (biasedExponent == 0 ? 1 : biasedExponent);
  const std::uint64_t scale = kPowersOfTen[static_cast<unsigned>(decimals)];
  if (shift <= 0) {
    // A whole number: y = significand * 2^-shift * 10^decimals, no fraction.
    if (shift < -10) return false;
    const Uint128 units = (Uint128{significand} << -shift) * scale;
    if (units >= kIntegerLimit) return false;
    result = DigitsOfUnits(static_cast<std::uint64_t>(units), decimals);
    return true;
  }
  // y < 2^117 * 2^-shift; from 120 bits on y < 1/8, far below the half.
  if (shift >= 120) {
    result = FixedPointDigits{};
    return true;
  }
  const Uint128 scaled = Uint128{significand} * scale;  // y * 2^shift, below 2^117
  const Uint128 whole = scaled >> shift;
  if (whole >= kIntegerLimit) return false;
  const auto q = static_cast<std::uint64_t>(whole);
  const Uint128 one = Uint128{1} << shift;
  const Uint128 twiceRemainder = (scaled - (whole << shift)) << 1;  // 2f * 2^shift
  const bool roundUp = twiceRemainder >= one;
  // |f - 1/2| = distance / 2^(shift + 1). Both sides in doubles: each is within a relative
  // 2^-52 of its exact value, so a margin of 2 proves the exact comparison.
  const Uint128 distance = roundUp ? twiceRemainder - one : one - twiceRemainder;
  // A product with a power of two from 2^-120 to 2^-2, exact: the double of the distance is
  // below 2^120, so the product is normal.
  const double halfDistance = static_cast<double>(distance) * PowerOfTwo(-(shift + 1));
  const double bound = static_cast<double>(q + 1) * 1e-17;
  if (!(halfDistance > 2.0 * bound)) return false;
  result = DigitsOfUnits(roundUp ? q + 1 : q, decimals);
  return true;
}

}  // namespace

FixedPointDigits RoundToDecimals(double magnitude, int decimals) {
  magnitude = std::fabs(magnitude);
  FixedPointDigits result;
  if (RoundByIntegers(magnitude, decimals, result)) return result;
  return RoundToDecimalsByExpansion(magnitude, decimals);
}

FixedPointDigits RoundToDecimalsByExpansion(double magnitude, int decimals) {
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
  for (const char* digit = text + 21; digit < end; ++digit) exponent = exponent * 10 + (*digit - '0');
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

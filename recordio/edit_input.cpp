// Field input editing of I, F and A fields.
#include "recordio/edit_input.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>

#include "recordio/decimal_rounding.h"

namespace dialgp {
namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool IsExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// The next column of a numeric field: false for a blank that is ignored (past the record's
// end); a blank that counts as a zero comes back as '0'.
bool NextNumericColumn(InputRecord& record, char& c) {
  c = record.NextColumn();
  if (c != ' ') return true;
  if (!record.blankAsZero()) return false;
  c = '0';
  return true;
}

// Saturates so that an absurd exponent stays an absurd, but defined, number.
constexpr int kExponentSaturation = 99999;

// A mantissa of at most this many significant digits lies below 10^15 < 2^53, so a double
// holds it exactly.
constexpr std::size_t kExactDigitLimit = 15;
static_assert(1'000'000'000'000'000u < (std::uint64_t{1} << 53));

// mantissa * 10^scale in one multiplication or division, for a mantissa of at most
// kExactDigitLimit digits: with |scale| <= 22 both operands are exact, and the one rounding of
// the operation gives the correctly rounded value itself. False for a larger scale, which
// needs a full decimal conversion.
bool ScaleExactly(std::uint64_t mantissa, int scale, double& magnitude) {
  if (scale < -22 || scale > 22) return false;
  const auto exact = static_cast<double>(mantissa);
  const double power = kExactPowersOfTen[static_cast<std::size_t>(scale < 0 ? -scale : scale)];
  magnitude = scale < 0 ? exact / power : exact * power;
  return true;
}

// The largest int32 magnitude plus one: the magnitude of the most negative int32.
constexpr std::uint64_t kIntegerMagnitudeLimit =
    std::uint64_t{std::numeric_limits<std::int32_t>::max()} + 1;

}  // namespace

IoStatus EditIntegerInput(InputRecord& record, int width, std::int32_t& value) {
  std::array<char, kIntegerFieldLimit> collected{};
  int count = 0;
  for (int column = 0; column < width; ++column) {
    char c = ' ';
    if (!NextNumericColumn(record, c)) continue;
    if (c == '0' && count == 0) continue;  // a leading zero
    if (count == kIntegerFieldLimit) return ErrorCode::FieldTooLong;
    collected[static_cast<std::size_t>(count++)] = c;
  }
  if (count == 0) {
    value = 0;
    return {};
  }
  int index = 0;
  bool negative = false;
  if (collected[0] == '+' || collected[0] == '-') {
    negative = collected[0] == '-';
    index = 1;
  }
  if (index == count) return ErrorCode::IntegerFieldInvalid;  // a sign alone
  // The magnitude is accumulated up to one past the largest int32 and checked digit by digit.
  std::uint64_t magnitude = 0;
  for (; index < count; ++index) {
    const char c = collected[static_cast<std::size_t>(index)];
    if (!IsDigit(c)) return ErrorCode::IntegerFieldInvalid;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    if (magnitude > kIntegerMagnitudeLimit) return ErrorCode::IntegerFieldInvalid;
  }
  if (!negative && magnitude == kIntegerMagnitudeLimit) return ErrorCode::IntegerFieldInvalid;
  const auto signedMagnitude = static_cast<std::int64_t>(magnitude);
  value = static_cast<std::int32_t>(negative ? -signedMagnitude : signedMagnitude);
  return {};
}

IoStatus EditRealInput(InputRecord& record, int width, int decimals, double& value) {
  // The numeric string is not kept as text: its parts are gathered while its characters are
  // counted against the field's limit.
  int collected = 0;
  bool invalid = false;
  bool negative = false;
  bool signTyped = false;
  // Mantissa digits after the skipped zeros; one spare for the digit that breaks the limit.
  std::array<char, kRealFieldLimit + 1> digits{};
  int digitCount = 0;
  bool pointTyped = false;
  int fractionDigits = 0;
  bool inExponent = false;
  bool exponentBegun = false;  // an exponent digit (a skipped zero too) came
  bool exponentSignTyped = false;
  bool exponentNegative = false;
  int exponent = 0;

  for (int column = 0; column < width; ++column) {
    char c = ' ';
    if (!NextNumericColumn(record, c)) continue;
    if (!inExponent) {
      // A zero at the start of the mantissa is skipped, and the field is still at its start:
      // a sign after it is the mantissa's own.
      if (c == '0' && digitCount == 0 && !pointTyped) continue;
      if (IsDigit(c)) {
        digits[static_cast<std::size_t>(digitCount++)] = c;
        if (pointTyped) ++fractionDigits;
      } else if (c == '.') {
        if (pointTyped) invalid = true;
        pointTyped = true;
      } else if (c == '+' || c == '-') {
        if (digitCount > 0 || pointTyped) {
          // A sign after a digit or the point starts the exponent, as if an E stood before it.
          if (++collected > kRealFieldLimit) return ErrorCode::FieldTooLong;
          inExponent = true;
          exponentSignTyped = true;
          exponentNegative = c == '-';
        } else if (signTyped) {
          invalid = true;
        } else {
          signTyped = true;
          negative = c == '-';
        }
      } else if (IsExponentLetter(c)) {
        inExponent = true;
      } else {
        invalid = true;
      }
    } else {
      if (c == '0' && exponent == 0) {
        exponentBegun = true;  // a zero at the start of the exponent is skipped
        continue;
      }
      if (IsDigit(c)) {
        exponent = exponent * 10 + (c - '0');
        if (exponent > kExponentSaturation) exponent = kExponentSaturation;
        exponentBegun = true;
      } else if ((c == '+' || c == '-') && !exponentSignTyped && !exponentBegun) {
        exponentSignTyped = true;
        exponentNegative = c == '-';
      } else {
        invalid = true;
      }
    }
    if (++collected > kRealFieldLimit) return ErrorCode::FieldTooLong;
  }
  if (invalid) return ErrorCode::RealFieldInvalid;

  // The value is digits * 10^scale; d implied decimals apply when no point was typed.
  const int scale =
      (exponentNegative ? -exponent : exponent) - fractionDigits - (pointTyped ? 0 : decimals);
  int first = 0;
  while (first < digitCount && digits[static_cast<std::size_t>(first)] == '0') ++first;
  if (first == digitCount) {
    value = negative ? -0.0 : 0.0;
    return {};
  }
  const std::string_view significant(digits.data() + first,
                                     static_cast<std::size_t>(digitCount - first));
  double magnitude = 0.0;
  std::uint64_t mantissa = 0;
  for (const char c : significant.substr(0, kExactDigitLimit)) {
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (significant.size() <= kExactDigitLimit && ScaleExactly(mantissa, scale, magnitude)) {
    value = negative ? -magnitude : magnitude;
    return {};
  }
  // Written out as "digits" "e" scale and converted with one correct rounding: an implied
  // decimal point shifts the decimal exponent instead of dividing the double.
  std::array<char, kRealFieldLimit + 16> text{};
  std::size_t length = 0;
  for (int i = first; i < digitCount; ++i) text[length++] = digits[static_cast<std::size_t>(i)];
  text[length++] = 'e';
  const auto written = std::to_chars(text.data() + length, text.data() + text.size(), scale);
  const auto parsed = std::from_chars(text.data(), written.ptr, magnitude);
  if (parsed.ec == std::errc::result_out_of_range) {
    // Below the smallest double the value is zero; beyond the largest it is no real.
    if (scale + (digitCount - first) > 0) return ErrorCode::RealFieldInvalid;
    magnitude = 0.0;
  } else if (parsed.ec != std::errc()) {
    return ErrorCode::RealFieldInvalid;
  }
  value = negative ? -magnitude : magnitude;
  return {};
}

void EditCharacterInput(InputRecord& record, int width, std::span<char> variable) {
  const std::size_t length = variable.size();
  const std::size_t columns = width == 0 ? length : static_cast<std::size_t>(width);
  if (columns >= length) {
    record.Skip(columns - length);  // only the rightmost characters are kept
    for (char& c : variable) c = record.NextColumn();
    return;
  }
  for (std::size_t i = 0; i < length; ++i) variable[i] = i < columns ? record.NextColumn() : ' ';
}

}  // namespace dialgp

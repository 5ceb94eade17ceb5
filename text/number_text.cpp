// Decimal text of numbers: read with std::from_chars, exact and free of the locale, and
// written rounded half up at the last decimal, as the dialogue's F fields round.
#include "text/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "recordio/decimal_rounding.h"
#include "text/blanks.h"

namespace dialgp {
namespace {

// 10^0 to 10^15: a mantissa of at most 15 digits over one of them is one correctly rounded
// division of two exact doubles, the value std::from_chars gives.
constexpr double kPowersOfTenUpTo15[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

std::optional<double> ParsePlainDecimal(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  p += negative ? 1 : 0;
  std::uint64_t mantissa = 0;
  int digits = 0;
  int integerDigits = -1;  // digits before the point, once a point is met
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned>(*p) - static_cast<unsigned>('0');
    if (digit < 10) {
      // Beyond 19 digits the mantissa would wrap; such a text goes to the library below.
      if (digits < 19) mantissa = mantissa * 10 + digit;
      ++digits;
    } else if (*p == '.' && integerDigits < 0) {
      integerDigits = digits;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || integerDigits == 0 || integerDigits == digits) return std::nullopt;
  const int decimals = integerDigits < 0 ? 0 : digits - integerDigits;
  if (digits > 15) {
    // Too long to be exact this way: the library reads it.
    double value = 0.0;
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
  }
  const double magnitude =
      static_cast<double>(mantissa) / kPowersOfTenUpTo15[static_cast<std::size_t>(decimals)];
  return negative ? -magnitude : magnitude;
}

std::string ExactText(double value) {
  std::array<char, 32> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::optional<double> ParseNumber(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  if (const std::optional<double> plain = ParsePlainDecimal(text)) return plain;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

void AppendFixed(std::string& out, double value, int decimals) {
  if (!std::isfinite(value)) {
    out += "nan";
    return;
  }
  // The units of the last decimal, rounded as the dialogue rounds its F fields; the quick
  // route where it can prove its count, the decimal expansion otherwise.
  std::uint32_t units = 0;
  if (decimals <= 12 && RoundToUnitsQuickly(value, decimals, units)) {
    // Written from the last digit back into a buffer, then appended at once: the decimals,
    // the point, the integer digits (at least one).
    char text[32];
    char* first = text + sizeof text;
    std::uint32_t rest = units;
    for (int i = 0; i < decimals; ++i) {
      *--first = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    if (decimals > 0) *--first = '.';
    do {
      *--first = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    if (value < 0.0 && units != 0) *--first = '-';
    out.append(first, static_cast<std::size_t>(text + sizeof text - first));
    return;
  }
  const FixedPointDigits rounded = RoundToDecimals(std::fabs(value), decimals);
  bool nonZero = false;
  std::string text;
  const int integerDigits = rounded.IntegerDigits();
  if (integerDigits == 0) text += '0';
  for (int position = integerDigits - 1; position >= 0; --position) {
    text += rounded.DigitAt(position);
  }
  if (decimals > 0) text += '.';
  for (int position = -1; position >= -decimals; --position) text += rounded.DigitAt(position);
  for (char c : text) nonZero = nonZero || (c >= '1' && c <= '9');
  if (value < 0.0 && nonZero) out += '-';
  out += text;
}

}  // namespace dialgp

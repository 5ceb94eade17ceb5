// Field output editing of I, F and A fields: the field is measured first, then written.
#include "recordio/edit_output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "recordio/decimal_rounding.h"

namespace dialgp {
namespace {

// The field does not fit its width.
void FillWithAsterisks(char* field, std::size_t width) { std::memset(field, '*', width); }

// "00" to "99", two characters a row of ten.
constexpr char kDigitPairs[] =
    "00010203040506070809"
    "10111213141516171819"
    "20212223242526272829"
    "30313233343536373839"
    "40414243444546474849"
    "50515253545556575859"
    "60616263646566676869"
    "70717273747576777879"
    "80818283848586878889"
    "90919293949596979899";
static_assert(sizeof kDigitPairs == 200 + 1);

// Writes the two digits of `pair` (below 100) at `out`.
void WriteDigitPair(char* out, std::uint32_t pair) { std::memcpy(out, kDigitPairs + 2 * pair, 2); }

// Fills the columns of the field left of `out` with blanks; rarely more than a few, so two at
// a time rather than through a call.
void FillBlanksBefore(char* field, char* out) {
  for (; out - field >= 2; out -= 2) std::memcpy(out - 2, "  ", 2);
  if (out > field) *--out = ' ';
}

// Writes the decimal digits of `value` (not zero, or zero when it is the only digit) ending
// just before `end`, two at a time from the right; returns where they begin.
char* WriteDigitsBefore(char* end, std::uint32_t value) {
  for (; value >= 100; value /= 100) {
    end -= 2;
    WriteDigitPair(end, value % 100);
  }
  if (value >= 10) {
    end -= 2;
    WriteDigitPair(end, value);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

// Writes `units` units of 10^-decimals into the field's `width` columns: right-justified, the
// point before the last `decimals` digits, "-" first when `minus`; asterisks when it does not
// fit. The digits are written from the right, two at a time.
void WriteFixedPoint(char* field, int width, int decimals, bool minus, std::uint32_t units) {
  // The digits get the columns left of the point and the sign. They take all the digits of
  // `units` and at least `decimals` of them (a zero integer part shows no digit), at least one
  // when there are no decimals (a zero integer part shows as 0).
  const int digitColumns = width - 1 - (minus ? 1 : 0);
  const bool fits =
      std::max(decimals, 1) <= digitColumns &&
      (digitColumns >= 10 || units < kPowersOfTen[static_cast<unsigned>(digitColumns)]);
  if (!fits) {
    FillWithAsterisks(field, static_cast<std::size_t>(width));
    return;
  }
  char* const point = field + width - 1 - decimals;
  char* out = field + width;
  for (; out - point > 2; units /= 100) {
    out -= 2;
    WriteDigitPair(out, units % 100);
  }
  if (out - point == 2) {
    *--out = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  *point = '.';
  out = point;
  // Now `units` is the integer part.
  if (units != 0 || decimals == 0) out = WriteDigitsBefore(out, units);
  if (minus) *--out = '-';
  FillBlanksBefore(field, out);
}

// The field of a value outside the quick rounding's reach, from the digits of RoundToDecimals.
[[gnu::noinline]] void WriteRoundedDigits(char* field, int width, int decimals, double value) {
  // A point and d decimals must fit before any digit is worked out (and NaN and infinities
  // never print as numbers).
  if (!std::isfinite(value) || decimals >= width) {
    FillWithAsterisks(field, static_cast<std::size_t>(width));
    return;
  }
  const FixedPointDigits rounded = RoundToDecimals(value, decimals);
  const bool minus = std::signbit(value) && !rounded.isZero;
  const int integerDigits = rounded.IntegerDigits();
  const int integerColumns = integerDigits > 0 ? integerDigits : (decimals == 0 ? 1 : 0);
  const int length = (minus ? 1 : 0) + integerColumns + 1 + decimals;
  if (length > width) {
    FillWithAsterisks(field, static_cast<std::size_t>(width));
    return;
  }
  char* out = field;
  out = std::fill_n(out, width - length, ' ');
  if (minus) *out++ = '-';
  if (integerDigits == 0 && decimals == 0) *out++ = '0';
  for (int position = integerDigits - 1; position >= 0; --position) {
    *out++ = rounded.DigitAt(position);
  }
  *out++ = '.';
  for (int position = -1; position >= -decimals; --position) *out++ = rounded.DigitAt(position);
}

}  // namespace

IoStatus EditIntegerOutput(OutputRecord& record, int width, std::int32_t value) {
  const auto columns = static_cast<std::size_t>(width);
  char* field = record.Extend(columns);
  if (field == nullptr) return ErrorCode::OutputRecordTooLong;
  // The magnitude in 32 bits without a sign, where the most negative value has one too.
  const bool minus = value < 0;
  const std::uint32_t magnitude =
      minus ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  unsigned digits = 1;
  while (digits < 10 && magnitude >= kPowersOfTen[digits]) ++digits;
  if (static_cast<int>(digits) + (minus ? 1 : 0) > width) {
    FillWithAsterisks(field, columns);
    return {};
  }
  char* out = WriteDigitsBefore(field + width, magnitude);
  if (minus) *--out = '-';
  FillBlanksBefore(field, out);
  return {};
}

IoStatus EditRealOutput(OutputRecord& record, int width, int decimals, double value) {
  const auto columns = static_cast<std::size_t>(width);
  char* field = record.Extend(columns);
  if (field == nullptr) return ErrorCode::OutputRecordTooLong;
  // The fields the program writes, F6.2 to F10.2 of readings and seconds, nearly always take
  // the quick rounding and are written straight from the count of hundredths.
  std::uint32_t units = 0;
  if (decimals < width && RoundToUnitsQuickly(value, decimals, units)) {
    WriteFixedPoint(field, width, decimals, std::signbit(value) && units != 0, units);
  } else {
    WriteRoundedDigits(field, width, decimals, value);
  }
  return {};
}

IoStatus EditCharacterOutput(OutputRecord& record, int width, std::string_view value) {
  if (width == 0) return record.Append(value);
  const auto columns = static_cast<std::size_t>(width);
  char* field = record.Extend(columns);
  if (field == nullptr) return ErrorCode::OutputRecordTooLong;
  if (columns > value.size()) {
    const std::size_t blanks = columns - value.size();
    std::memset(field, ' ', blanks);
    std::copy(value.begin(), value.end(), field + blanks);
  } else {
    std::copy_n(value.begin(), columns, field);
  }
  return {};
}

}  // namespace dialgp

// Field output editing of I, F and A fields: the field is measured first, then written.
#include "recordio/edit_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "recordio/decimal_rounding.h"

namespace dialgp {
namespace {

// The field does not fit its width.
void FillWithAsterisks(char* field, std::size_t width) { std::memset(field, '*', width); }

}  // namespace

IoStatus EditIntegerOutput(OutputRecord& record, int width, std::int32_t value) {
  const auto columns = static_cast<std::size_t>(width);
  char* field = record.Extend(columns);
  if (field == nullptr) return ErrorCode::OutputRecordTooLong;
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  if (length > columns) {
    FillWithAsterisks(field, columns);
    return {};
  }
  std::memset(field, ' ', columns - length);
  std::memcpy(field + (columns - length), digits, length);
  return {};
}

IoStatus EditRealOutput(OutputRecord& record, int width, int decimals, double value) {
  const auto columns = static_cast<std::size_t>(width);
  char* field = record.Extend(columns);
  if (field == nullptr) return ErrorCode::OutputRecordTooLong;
  // A point and d decimals must fit before any digit is worked out (and NaN and infinities
  // never print as numbers).
  if (!std::isfinite(value) || decimals >= width) {
    FillWithAsterisks(field, columns);
    return {};
  }
  const FixedPointDigits rounded = RoundToDecimals(value, decimals);
  const bool minus = std::signbit(value) && !rounded.isZero;
  const int integerDigits = rounded.IntegerDigits();
  const int integerColumns = integerDigits > 0 ? integerDigits : (decimals == 0 ? 1 : 0);
  const int length = (minus ? 1 : 0) + integerColumns + 1 + decimals;
  if (length > width) {
    FillWithAsterisks(field, columns);
    return {};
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

// Field input editing: the conversion of the columns of an I, F or A field into a value.
#pragma once

#include <cstdint>
#include <span>

#include "recordio/input_record.h"
#include "recordio/io_status.h"

namespace dialgp {

// The most characters an integer field may collect, and a real field's numeric string.
inline constexpr int kIntegerFieldLimit = 36;
inline constexpr int kRealFieldLimit = 40;

// Iw: blanks are zeros (or skipped past the record's end), leading zeros are skipped, the
// rest must be an optional sign and digits within the 32-bit range. Nothing collected is 0.
// Errors: IntegerFieldInvalid, FieldTooLong. `value` is set only on success.
IoStatus EditIntegerInput(InputRecord& record, int width, std::int32_t& value);

// Fw.d: blanks as for Iw; zeros at the start of the mantissa or exponent are skipped, so a
// sign after blanks or zeros alone is the mantissa's ("  -51" is -51); E, e, D, d, or a sign
// after a digit or the point, start an exponent ("1.5-3" is 1.5E-3); without a typed point
// the value has d implied decimals. An empty field, or one of only a sign, a point or an
// exponent letter, is zero (negative zero after a minus). Errors: RealFieldInvalid (also
// for a value beyond the double range), FieldTooLong. `value` is set only on success.
IoStatus EditRealInput(InputRecord& record, int width, int decimals, double& value);

// Aw (width 0: A, the variable's length L): the columns as typed, blanks past the end; the
// rightmost L characters when width >= L, else the width's characters followed by blanks.
void EditCharacterInput(InputRecord& record, int width, std::span<char> variable);

}  // namespace dialgp

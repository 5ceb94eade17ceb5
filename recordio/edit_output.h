// Field output editing: a value edited into exactly w columns of the output record.
#pragma once

#include <cstdint>
#include <string_view>

#include "recordio/output_record.h"

namespace dialgp {

// Iw: decimal, "-" for negatives, right-justified; w asterisks when it needs more columns.
IoStatus EditIntegerOutput(OutputRecord& record, int width, std::int32_t value);

// Fw.d: rounded half up to d decimals (see RoundToDecimals), right-justified; "-" only when
// the rounded value is not zero; no digit before the point for a zero integer part when
// d > 0, a single 0 when d = 0; w asterisks when it does not fit, and for NaN and infinities.
IoStatus EditRealOutput(OutputRecord& record, int width, int decimals, double value);

// Aw: w - L blanks then the value when w > L, the leftmost w characters when w < L; width 0
// (A without w) writes the value unchanged.
IoStatus EditCharacterOutput(OutputRecord& record, int width, std::string_view value);

}  // namespace dialgp

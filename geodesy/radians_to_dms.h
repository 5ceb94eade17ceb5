// The split of an angle into whole degrees, whole minutes and seconds for display.
#pragma once

#include <cstdint>

namespace dialgp {

// Truncation toward zero into a 32-bit integer, defined for any double. Values past the range
// saturate, and so does NaN, at the top; the top is held one short of the largest integer, so
// that a minute or degree carried into it still fits. Such values are far too wide for the
// fields they are shown in, which then show asterisks.
std::int32_t TruncateToInt32(double value);

// angle in radians, zero or positive. Seconds above 59.5 are carried into the minutes.
void RadiansToDms(double angle, std::int32_t& degrees, std::int32_t& minutes, double& seconds);

}  // namespace dialgp

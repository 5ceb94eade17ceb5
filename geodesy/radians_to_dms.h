// The split of an angle into whole degrees, whole minutes and seconds for display.
#pragma once

#include <cstdint>

namespace dialgp {

// angle in radians, zero or positive. Seconds above 59.5 are carried into the minutes.
void RadiansToDms(double angle, std::int32_t& degrees, std::int32_t& minutes, double& seconds);

}  // namespace dialgp

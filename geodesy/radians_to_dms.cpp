// The split of an angle in radians into whole degrees, whole minutes and seconds for display.
#include "geodesy/radians_to_dms.h"

#include <cstdint>

namespace dialgp {
namespace {

// The divisor is pi to eight decimals, slightly smaller than pi: degrees come out about 1.1
// parts in a thousand million large, as the displayed positions always have.
constexpr double kPiToEightDecimals = 3.14159265;
constexpr double kDegreesPerHalfTurn = 180.0;
constexpr double kSixty = 60.0;

// Seconds above this are shown as 0 of the next minute rather than as 60.
constexpr double kSecondsCarryThreshold = 59.5;

}  // namespace

std::int32_t TruncateToInt32(double value) {
  constexpr double kHighest = 2147483646.0;
  constexpr double kLowest = -2147483648.0;
  if (!(value < kHighest)) return static_cast<std::int32_t>(kHighest);  // NaN included
  if (!(value > kLowest)) return static_cast<std::int32_t>(kLowest);
  return static_cast<std::int32_t>(value);
}

void RadiansToDms(double angle, std::int32_t& degrees, std::int32_t& minutes, double& seconds) {
  // Multiply first, then divide.
  const double wholeAndFraction = angle * kDegreesPerHalfTurn / kPiToEightDecimals;
  degrees = TruncateToInt32(wholeAndFraction);
  const double minutesAndFraction = (wholeAndFraction - degrees) * kSixty;
  minutes = TruncateToInt32(minutesAndFraction);
  seconds = (minutesAndFraction - minutes) * kSixty;

  // The carry sets the seconds to zero; it does not take 60 off. Degrees are never wrapped.
  if (seconds > kSecondsCarryThreshold) {
    seconds = 0.0;
    minutes = minutes + 1;
    if (minutes == 60) {
      minutes = 0;
      degrees = degrees + 1;
    }
  }
}

}  // namespace dialgp

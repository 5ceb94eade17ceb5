// A position in degrees, as the world outside the chain model states it (lists of positions,
// start positions, station tables and datum transformations, maps and the page), and the
// radians of a degree.
#pragma once

#include <cmath>
#include <numbers>

namespace dialgp {

// The doubles nearest pi/180 and 180/pi, through which positions in degrees convert to and
// from radians at full precision. (The dialogue's typed and stored positions convert through
// the single-precision DegToRad and RadToDeg of chain/angles.h instead.)
inline constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
inline constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// Degrees; latitude north positive, longitude EAST positive (unlike the chain model's
// west-positive radians).
struct GeoPosition {
  double latitude = 0.0;
  double longitude = 0.0;
};

// The position in degrees of one in the chain model's radians (latitude north, longitude WEST
// positive): its longitude in (-180, 180], and neither coordinate a negative zero.
[[nodiscard]] inline GeoPosition GeoPositionOf(double latitude, double westLongitude) {
  double longitude = std::remainder(-westLongitude * kDegreesPerRadian, 360.0);
  if (longitude <= -180.0) longitude += 360.0;
  return {latitude * kDegreesPerRadian + 0.0, longitude + 0.0};
}

}  // namespace dialgp

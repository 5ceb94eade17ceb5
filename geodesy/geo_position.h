// A position in degrees, as the world outside the chain model states it (lists of positions,
// start positions, station tables and datum transformations, maps and the page), and the
// radians of a degree.
#pragma once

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

}  // namespace dialgp

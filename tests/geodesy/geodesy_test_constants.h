// Exact degree conversions and the ellipsoid axes of the geodesy tests.
#pragma once

namespace dialgp::testing {

// Full-precision conversions, so that test lines are the exact positions written in degrees
// (the program's single-precision DegToRad would move a 2400 km line by about 0.25 m).
inline constexpr double kFullPi = 3.14159265358979323846;
inline constexpr double kRadiansPerDegree = kFullPi / 180.0;
inline constexpr double kDegreesPerRadian = 180.0 / kFullPi;

// Semi-axes in metres.
inline constexpr double kWgs84A = 6378137.0;
inline constexpr double kWgs84B = 6356752.3142;
inline constexpr double kWgs72A = 6378135.0;
inline constexpr double kWgs72B = 6356750.52;

}  // namespace dialgp::testing

// The angle constants of every conversion between typed or stored degrees, minutes and
// seconds and radians.
#pragma once

namespace dialgp {

// The angle constants are the nearest single-precision values of pi/180, pi/10800, pi/648000
// and 180/pi, held as doubles: positions typed or stored in the transmitter files convert
// through exactly these values.
inline constexpr double DegToRad = 0.01745329238474369;
inline constexpr double MinToRad = 0.00029088821611367166;
inline constexpr double SecToRad = 4.848136995860841e-06;
inline constexpr double RadToDeg = 57.295780181884766;
static_assert(double(float(DegToRad)) == DegToRad);
static_assert(double(float(MinToRad)) == MinToRad);
static_assert(double(float(SecToRad)) == SecToRad);
static_assert(double(float(RadToDeg)) == RadToDeg);

}  // namespace dialgp

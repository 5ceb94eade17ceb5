// The solvers' step on the ellipsoid.
//
// Legend: phi latitude of the estimate; e2 eccentricity squared; w = 1 - e2 sin^2 phi.
#include "fix/estimate_step.h"

#include <cmath>

namespace dialgp {
namespace {

// Longitude wrap: the bound is pi to eleven decimals and the step is 2*pi to ten decimals;
// neither is the full-precision value, nor is the step exactly twice the bound.
constexpr double kLongitudeBound = 3.14159265365;
constexpr double kLongitudeWrap = 6.2831853072;

// The latitude of the poles, radians. A step that would take the estimate past it ends the
// solution: the iteration has walked over the pole, and the position it would reach is no
// position on the earth.
constexpr double kPoleLatitude = 1.5707963267948966;  // pi/2

}  // namespace

std::optional<FixOutcome> StepEstimate(const Ellipsoid& ellipsoid, double sinPhi, double cosPhi,
                                       double dN, double dE, double& latitude,
                                       double& longitude) {
  const double a = ellipsoid.semiMajorAxis();
  const double e2 = ellipsoid.eccentricitySquared();
  // Radii of curvature at the estimate, before it moves.
  const double w = 1.0 - e2 * (sinPhi * sinPhi);
  const double parallelRadius = a * cosPhi;
  const double dLat = std::pow(w, 1.5) * dN / (a * (1.0 - e2));
  const double dLon = -(std::pow(w, 0.5) * dE) / parallelRadius;

  // A correction that is not finite (a near-singular system, a bad distance) is no step at
  // all. At or next to a pole the radius of the parallel vanishes and an east displacement
  // turns into more than a whole turn of longitude, which the one-step wrap below cannot
  // bring back within the bound; and a step past a pole has walked over it. Each way the
  // estimate stays where it was.
  if (!std::isfinite(dN) || !std::isfinite(dE) || !std::isfinite(dLat) || !std::isfinite(dLon)) {
    return FixOutcome::NoFiniteStep;
  }
  if (parallelRadius == 0.0 || std::fabs(dLon) > kLongitudeWrap) return FixOutcome::LongitudeTurn;
  if (std::fabs(latitude + dLat) > kPoleLatitude) return FixOutcome::PastPole;

  latitude += dLat;
  longitude += dLon;
  if (longitude > kLongitudeBound) longitude -= kLongitudeWrap;
  if (longitude < -kLongitudeBound) longitude += kLongitudeWrap;
  return std::nullopt;
}

}  // namespace dialgp

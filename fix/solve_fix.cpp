// The fix solver: from an estimate, linearise the two lines of position with the directions
// to the stations, solve for a north and an east displacement, move the estimate, and repeat
// until both displacements are within tolerance.
//
// Legend: phi latitude of the estimate; e2 eccentricity squared; AZM, AZS directions at the
// estimate in which the distance to the master and to the secondary grows (clockwise from
// north); TM, TS path terms in reading units; DX, DY, R row coefficients and residual in
// metres of path; dN, dE displacement north and east in metres.
#include "fix/solve_fix.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fix/path_term.h"
#include "geodesy/geodesic_inverse.h"

namespace dialgp {
namespace {

// Both displacements of a pass at or below this many metres end the iteration (inclusive).
constexpr double kConvergenceMetres = 2.0;
// Passes allowed; the pass that takes the count past it marks the failure.
constexpr std::int32_t kPassLimit = 25;
constexpr double kFailedStatus = -99.0;
// Longitude wrap: the bound is pi to eleven decimals and the step is 2*pi to ten decimals;
// neither is the full-precision value, nor is the step exactly twice the bound.
constexpr double kLongitudeBound = 3.14159265365;
constexpr double kLongitudeWrap = 6.2831853072;

// One line of position: DY*dN + DX*dE = -R.
struct PositionLine {
  double dx = 0.0;
  double dy = 0.0;
  double r = 0.0;
};

// The line of position of one pair at the estimate. A pair with a secondary gives a
// hyperbola (the change of the path difference); a single-station pair gives a range circle.
PositionLine LineOfPosition(const Ellipsoid& ellipsoid, ChainSetup& chain, std::size_t pair,
                            double reading) {
  const double a = ellipsoid.semiMajorAxis;
  const double b = ellipsoid.semiMinorAxis;
  const double metresPerUnit = chain.metresPerUnit[pair];
  const std::int32_t system = chain.pairSystem[pair];
  double distance = 0.0;
  double azm = 0.0;
  GeodesicInverse(a, b, chain.currentLatitude, chain.currentLongitude, chain.masterLatitude[pair],
                  chain.masterLongitude[pair], chain.statusFlag, distance, azm);
  const double tm = PathTerm(distance, metresPerUnit, system);
  if (IsSingleStationPair(chain, pair)) {
    return {std::sin(azm), std::cos(azm), (tm - reading) * metresPerUnit};
  }

  double azs = 0.0;
  GeodesicInverse(a, b, chain.currentLatitude, chain.currentLongitude,
                  chain.secondaryLatitude[pair], chain.secondaryLongitude[pair], chain.statusFlag,
                  distance, azs);
  const double ts = PathTerm(distance, metresPerUnit, system);
  return {std::sin(azs) - std::sin(azm), std::cos(azs) - std::cos(azm),
          ((ts - tm) - reading + chain.emissionDelay[pair]) * metresPerUnit};
}

}  // namespace

void SolveFix(const Ellipsoid& ellipsoid, ChainSetup& chain, const std::array<double, 2>& readings) {
  std::int32_t passes = 0;
  SolveFix(ellipsoid, chain, readings, passes);
}

void SolveFix(const Ellipsoid& ellipsoid, ChainSetup& chain, const std::array<double, 2>& readings,
              std::int32_t& passes) {
  const double a = ellipsoid.semiMajorAxis;
  const double e2 = ellipsoid.eccentricitySquared;
  passes = 0;
  for (;;) {
    // Both pairs' lines, pair 1 first: the geodesic calls keep this order.
    const PositionLine first = LineOfPosition(ellipsoid, chain, 0, readings[0]);
    const PositionLine second = LineOfPosition(ellipsoid, chain, 1, readings[1]);

    // Cramer's rule, each unknown over its own form of the determinant. The two forms are
    // exact negatives of each other, so both are zero when the lines are parallel.
    const double northDeterminant = first.dy * second.dx - second.dy * first.dx;
    const double eastDeterminant = first.dx * second.dy - second.dx * first.dy;
    if (northDeterminant == 0.0 || eastDeterminant == 0.0) {
      chain.statusFlag = kFailedStatus;  // parallel lines of position: no crossing
      return;
    }
    const double dN = (first.dx * second.r - second.dx * first.r) / northDeterminant;
    const double dE = (first.dy * second.r - second.dy * first.r) / eastDeterminant;

    // Radii of curvature at the estimate, before it moves.
    const double sinPhi = std::sin(chain.currentLatitude);
    const double w = 1.0 - e2 * (sinPhi * sinPhi);
    const double parallelRadius = a * std::cos(chain.currentLatitude);
    const double dLat = std::pow(w, 1.5) * dN / (a * (1.0 - e2));
    const double dLon = -(std::pow(w, 0.5) * dE) / parallelRadius;

    // A correction that is not finite (a near-singular system, a bad distance) is no step at
    // all. At or next to a pole the radius of the parallel vanishes and an east displacement
    // turns into more than a whole turn of longitude, which the one-step wrap below cannot
    // bring back within the bound. Either way the estimate stays at its last finite value.
    if (!std::isfinite(dN) || !std::isfinite(dE) || !std::isfinite(dLat) ||
        !std::isfinite(dLon) || parallelRadius == 0.0 || std::fabs(dLon) > kLongitudeWrap) {
      chain.statusFlag = kFailedStatus;
      return;
    }

    chain.currentLatitude += dLat;
    chain.currentLongitude += dLon;
    if (chain.currentLongitude > kLongitudeBound) chain.currentLongitude -= kLongitudeWrap;
    if (chain.currentLongitude < -kLongitudeBound) chain.currentLongitude += kLongitudeWrap;

    ++passes;
    if (passes > kPassLimit) chain.statusFlag = kFailedStatus;
    if (std::fabs(dE) <= kConvergenceMetres && std::fabs(dN) <= kConvergenceMetres) return;
    if (chain.statusFlag <= 0.0) return;
  }
}

}  // namespace dialgp

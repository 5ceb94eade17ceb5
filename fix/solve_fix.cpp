// The fix solver: from an estimate, linearise the two lines of position with the directions
// to the stations, solve for a north and an east displacement, move the estimate, and repeat
// until both displacements are within tolerance.
//
// Legend: AZM, AZS directions at the
// estimate in which the distance to the master and to the secondary grows (clockwise from
// north); TM, TS path terms in reading units; DX, DY, R row coefficients and residual in
// metres of path; dN, dE displacement north and east in metres.
#include "fix/solve_fix.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "chain/path_term.h"
#include "fix/estimate_step.h"

namespace dialgp {
namespace {

// Both displacements of a pass at or below this many metres end the iteration (inclusive).
constexpr double kConvergenceMetres = 2.0;
// One line of position: DY*dN + DX*dE = -R.
struct PositionLine {
  double dx = 0.0;
  double dy = 0.0;
  double r = 0.0;
};

// What a pass measures from the estimate to one station: the distance and the sine and
// cosine of the direction at the estimate pointing directly away from the station.
struct StationBearing {
  double distance = 0.0;
  double east = 0.0;
  double north = 0.0;
};

StationBearing BearingOf(const Ellipsoid& ellipsoid, const ReducedLatitude& estimate,
                         double longitude, const ReducedLatitude& station,
                         double stationLongitude) {
  double distance = 0.0;
  double azimuth = 0.0;
  ellipsoid.Inverse(estimate, longitude, station, stationLongitude, distance, azimuth);
  return {distance, std::sin(azimuth), std::cos(azimuth)};
}

// The line of position of one pair at the estimate, from the bearing of its master. A pair
// with a secondary gives a hyperbola (the change of the path difference); a single-station
// pair gives a range circle. What it measured goes into `pass`.
PositionLine LineOfPosition(const ChainModel& chain, std::size_t pair,
                            const StationBearing& master, const ReducedLatitude& estimate,
                            double longitude, double reading, PassGeometry& pass) {
  const double metresPerUnit = chain.metresPerUnit(pair);
  const std::int32_t system = chain.pairSystem(pair);
  const double tm = PathTerm(master.distance, metresPerUnit, system);
  const double sinAzm = master.east;
  const double cosAzm = master.north;
  pass.masterDistance[pair] = master.distance;
  pass.masterEast[pair] = sinAzm;
  pass.masterNorth[pair] = cosAzm;
  if (IsSingleStationPair(chain, pair)) {
    pass.secondaryDistance[pair] = 0.0;
    return {sinAzm, cosAzm, (tm - reading) * metresPerUnit};
  }

  const StationBearing secondary =
      BearingOf(chain.ellipsoid(), estimate, longitude, chain.secondaryReduced(pair),
                chain.secondaryLongitude(pair));
  const double ts = PathTerm(secondary.distance, metresPerUnit, system);
  const double sinAzs = secondary.east;
  const double cosAzs = secondary.north;
  pass.secondaryDistance[pair] = secondary.distance;
  pass.secondaryEast[pair] = sinAzs;
  pass.secondaryNorth[pair] = cosAzs;
  return {sinAzs - sinAzm, cosAzs - cosAzm,
          ((ts - tm) - reading + chain.emissionDelay(pair)) * metresPerUnit};
}

}  // namespace

FixSolution SolveFix(const ChainModel& chain, double startLatitude, double startLongitude,
                     const std::array<double, 2>& readings) {
  FixSolution solution{FixOutcome::PassLimit, startLatitude, startLongitude, 0, {}};
  double& latitude = solution.latitude;
  double& longitude = solution.longitude;
  for (;;) {
    // Both pairs' lines, pair 1 first, the estimate's latitude carried to the auxiliary
    // sphere once for every station (its sine and cosine serve the step as well) and the
    // master measured once when the pairs share it.
    const Ellipsoid& ellipsoid = chain.ellipsoid();
    const double sinLatitude = std::sin(latitude);
    const double cosLatitude = std::cos(latitude);
    const ReducedLatitude estimate = ellipsoid.Reduced(sinLatitude, cosLatitude);
    const StationBearing master = BearingOf(ellipsoid, estimate, longitude,
                                            chain.masterReduced(0), chain.masterLongitude(0));
    const PositionLine first =
        LineOfPosition(chain, 0, master, estimate, longitude, readings[0], solution.lastPass);
    const PositionLine second = LineOfPosition(
        chain, 1,
        chain.sharesMaster() ? master
                             : BearingOf(ellipsoid, estimate, longitude, chain.masterReduced(1),
                                         chain.masterLongitude(1)),
        estimate, longitude, readings[1], solution.lastPass);

    // Cramer's rule, each unknown over its own form of the determinant. The two forms are
    // exact negatives of each other, so both are zero when the lines are parallel.
    const double northDeterminant = first.dy * second.dx - second.dy * first.dx;
    const double eastDeterminant = first.dx * second.dy - second.dx * first.dy;
    if (northDeterminant == 0.0 || eastDeterminant == 0.0) {
      solution.outcome = FixOutcome::ParallelLines;
      return solution;
    }
    const double dN = (first.dx * second.r - second.dx * first.r) / northDeterminant;
    const double dE = (first.dy * second.r - second.dy * first.r) / eastDeterminant;

    if (const std::optional<FixOutcome> ended =
            StepEstimate(ellipsoid, sinLatitude, cosLatitude, dN, dE, latitude, longitude)) {
      solution.outcome = *ended;
      return solution;
    }

    // The pass that takes the count past the limit fails even when it is within tolerance.
    ++solution.passes;
    if (solution.passes > kPassLimit) {
      solution.outcome = FixOutcome::PassLimit;
      return solution;
    }
    if (std::fabs(dE) <= kConvergenceMetres && std::fabs(dN) <= kConvergenceMetres) {
      solution.outcome = FixOutcome::Converged;
      return solution;
    }
  }
}

std::array<ReadingGradient, 2> GradientsOf(const ChainModel& chain, const PassGeometry& pass) {
  std::array<ReadingGradient, 2> gradients{};
  for (std::size_t pair = 0; pair < 2; ++pair) {
    const double metresPerUnit = chain.metresPerUnit(pair);
    const std::int32_t system = chain.pairSystem(pair);
    const double masterSlope = PathTermSlope(pass.masterDistance[pair], metresPerUnit, system);
    gradients[pair] = {-masterSlope * pass.masterEast[pair],
                       -masterSlope * pass.masterNorth[pair]};
    if (IsSingleStationPair(chain, pair)) {
      gradients[pair] = {-gradients[pair].east, -gradients[pair].north};
      continue;
    }
    const double secondarySlope =
        PathTermSlope(pass.secondaryDistance[pair], metresPerUnit, system);
    gradients[pair].east += secondarySlope * pass.secondaryEast[pair];
    gradients[pair].north += secondarySlope * pass.secondaryNorth[pair];
  }
  return gradients;
}

}  // namespace dialgp

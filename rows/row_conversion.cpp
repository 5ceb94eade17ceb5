// Row conversions: degrees north and east outside, radians north and WEST inside.
#include "rows/row_conversion.h"

#include <cmath>
#include <string>

#include "chain/dial_readings.h"

namespace dialgp {
namespace {

// Full-precision conversions (kRadiansPerDegree): positions of the batch commands are exact
// decimal degrees, not the typed degrees of the dialogue with its single-precision constants.
double LatitudeRadians(double degrees) { return degrees * kRadiansPerDegree; }
// The minus sign turns east into west: 33 degrees east becomes -33 degrees in radians. Each
// longitude handed to the chain's computations here passes through it.
double WestLongitudeRadians(double eastDegrees) { return -eastDegrees * kRadiansPerDegree; }

}  // namespace

// The position is filled in whatever the outcome, so callers must look at the outcome before
// calling it a fix. The whole solution is returned too, because AccuracyOf and FindCrossings use
// it later.
FixConversion ConvertReadingsToFix(const PreparedChain& chain, const PairReadings& observed,
                                   const PairOffsets& offsets, double startLatitude,
                                   double startLongitude) {
  // The solver matches computed readings to the ones it is given: the observed readings less
  // the offsets are what the chain's computation gives at the fix.
  const PairReadings computed = {observed[0] - offsets[0], observed[1] - offsets[1]};
  const FixSolution solution = SolveFix(chain.chain, LatitudeRadians(startLatitude),
                                        WestLongitudeRadians(startLongitude), computed);
  const GeoPosition fix = GeoPositionOf(solution.latitude, solution.longitude);
  return {solution.outcome, fix.latitude, fix.longitude, solution.passes, solution};
}

PairReadings ConvertPositionToReadings(const PreparedChain& chain, double latitude,
                                       double longitude, const PairOffsets& offsets) {
  const PairReadings computed =
      DialReadingsAt(chain.chain, LatitudeRadians(latitude), WestLongitudeRadians(longitude));
  // The offsets are added here and subtracted in ConvertReadingsToFix, so the two undo each other:
  // 14627.00 computed with an offset of 0.50 is shown as 14627.50, and solves as 14627.00 again.
  return {computed[0] + offsets[0], computed[1] + offsets[1]};
}

ReadingsWithAccuracy ConvertPositionToReadingsWithAccuracy(const PreparedChain& chain,
                                                           double latitude, double longitude,
                                                           const PairOffsets& offsets,
                                                           double sigma) {
  const ReadingsWithGradients computed = DialReadingsWithGradientsAt(
      chain.chain, LatitudeRadians(latitude), WestLongitudeRadians(longitude));
  // The offsets shift the readings but not their gradients, since a constant does not change with
  // position. The distances are listed as master, first secondary, second secondary; the master's
  // is taken from the first pair.
  return {{computed.readings[0] + offsets[0], computed.readings[1] + offsets[1]},
          AccuracyOf(computed.gradients, sigma),
          {computed.masterDistance[0], computed.secondaryDistance[0],
           computed.secondaryDistance[1]},
          computed.gradients};
}

void FindCrossings(const CrossingSearch& search, const PairReadings& observed,
                   const PairOffsets& offsets, std::vector<Crossing>& crossings) {
  search.Find({observed[0] - offsets[0], observed[1] - offsets[1]}, crossings);
}

void FindCrossings(const CrossingSearch& search, const PairReadings& observed,
                   const PairOffsets& offsets, const FixConversion& fix,
                   std::vector<Crossing>& crossings) {
  // Passes on the solver's own solution in radians, not the converted degrees, beside readings
  // with the offsets already taken off.
  search.Find({observed[0] - offsets[0], observed[1] - offsets[1]}, fix.solution, crossings);
}

// Meant for a converged fix: the gradients come from the solver's last pass, which lies at the fix
// only when the solution has settled.
FixAccuracy AccuracyOf(const PreparedChain& chain, const FixConversion& fix, double sigma) {
  return dialgp::AccuracyOf(GradientsOf(chain.chain, fix.solution.lastPass), sigma);
}

GeoPosition PlaceOf(const Crossing& crossing) {
  return GeoPositionOf(crossing.latitude, crossing.longitude);
}

// Inverse writes its results into the last two arguments; the azimuth is not used, and the
// distance in metres becomes kilometres.
double KilometresBetween(const PreparedChain& chain, GeoPosition from, GeoPosition to) {
  double distance = 0.0;
  double azimuth = 0.0;
  chain.chain.ellipsoid().Inverse(
      LatitudeRadians(from.latitude), WestLongitudeRadians(from.longitude),
      LatitudeRadians(to.latitude), WestLongitudeRadians(to.longitude), distance, azimuth);
  return distance / 1000.0;
}

PairOffsets OffsetsAt(const PreparedChain& chain, double latitude, double longitude,
                      const PairReadings& observed) {
  const PairReadings computed =
      DialReadingsAt(chain.chain, LatitudeRadians(latitude), WestLongitudeRadians(longitude));
  // Observed less computed: 14627.50 observed where 14627.00 is computed gives 0.50. Turning this
  // round would break every conversion that adds or subtracts offsets.
  return {observed[0] - computed[0], observed[1] - computed[1]};
}

std::string NoFixMessage(FixOutcome outcome) {
  switch (outcome) {
    // A converged outcome has no message, and AddMessage adds nothing for an empty part.
    case FixOutcome::Converged:
      return "";
    case FixOutcome::PassLimit:
      return "no fix: the solution did not settle within " + std::to_string(kPassLimit) +
             " passes (start too far off, or readings that fit no position)";
    case FixOutcome::ParallelLines:
      return "no fix: the lines of position run parallel here";
    case FixOutcome::NoFiniteStep:
      return "no fix: the solution cannot step from here";
    case FixOutcome::LongitudeTurn:
      return "no fix: a step would turn more than once round the earth (start too far off?)";
    case FixOutcome::PastPole:
      return "no fix: a step would take the latitude past a pole (start too far off?)";
  }
  // Reached only by a value that none of the cases names.
  return "no fix";
}

}  // namespace dialgp

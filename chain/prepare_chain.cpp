// The chain precomputation: station positions in radians, the length of path that one unit of
// dial reading stands for, and the emission delay (the constant term of each pair's reading).
#include "chain/prepare_chain.h"

#include <cmath>
#include <cstddef>

#include "chain/angles.h"
#include "chain/path_term.h"

namespace dialgp {
namespace {

// LORAN-C propagation speed in metres per microsecond: a single-precision value held as a
// double. Every code but LORAN-A and OMEGA reads in microseconds at this speed.
constexpr double kLoranCMetresPerMicrosecond = 299.691162109375;
static_assert(double(float(kLoranCMetresPerMicrosecond)) == kLoranCMetresPerMicrosecond);
// OMEGA propagation speed in metres per microsecond.
constexpr double kOmegaMetresPerMicrosecond = 299.708;
// A LORAN-A reading unit is this length of path difference, counted from kLoranAZeroReading.
constexpr double kLoranAMetresPerUnit = 29468.087;
constexpr double kLoranAZeroReading = 900.0;

// Degrees, minutes and seconds with the hemisphere in the sign of the degrees (a negative zero
// counts as south or east) to a signed angle in radians. Minutes and seconds are used as
// stored, whatever their size.
double StationAngle(double degrees, double minutes, double seconds) {
  const double sign = std::signbit(degrees) ? -1.0 : 1.0;
  const double magnitude = (std::fabs(degrees) * DegToRad + minutes * MinToRad) + seconds * SecToRad;
  return magnitude * sign;
}

double MetresPerUnit(std::int32_t pairSystem) {
  switch (pairSystem) {
    case kLoranA:
      return kLoranAMetresPerUnit;
    case kOmega:
      return kOmegaMetresPerMicrosecond;
    default:
      return kLoranCMetresPerMicrosecond;
  }
}

}  // namespace

bool MeasuresBaseline(const PreparedPairs& pairs, std::size_t pair) {
  return !IsSingleStationPair(pairs, pair) && pairs.pairSystem[pair] != kLoranA;
}

ChainModel PrepareChain(const StationSetup& stations, const Ellipsoid& ellipsoid) {
  PreparedPairs pairs;
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const auto& degrees = stations.stationDegrees[pair];
    const auto& minutes = stations.stationMinutes[pair];
    const auto& seconds = stations.stationSeconds[pair];
    const auto angle = [&](StationSlot slot) {
      return StationAngle(degrees[slot], minutes[slot], seconds[slot]);
    };
    pairs.masterLatitude[pair] = angle(kMasterLatitudeSlot);
    pairs.masterLongitude[pair] = angle(kMasterLongitudeSlot);
    pairs.secondaryLatitude[pair] = angle(kSecondaryLatitudeSlot);
    pairs.secondaryLongitude[pair] = angle(kSecondaryLongitudeSlot);

    const std::int32_t system = stations.pairSystem[pair];
    pairs.pairSystem[pair] = system;
    pairs.metresPerUnit[pair] = MetresPerUnit(system);
    pairs.emissionDelay[pair] = 0.0;
    if (IsSingleStationPair(pairs, pair)) continue;
    if (!MeasuresBaseline(pairs, pair)) {
      pairs.emissionDelay[pair] = kLoranAZeroReading;
      continue;
    }

    // The baseline: the master-to-secondary propagation time.
    double baseline = 0.0;
    double azimuth = 0.0;
    ellipsoid.Inverse(pairs.masterLatitude[pair], pairs.masterLongitude[pair],
                      pairs.secondaryLatitude[pair], pairs.secondaryLongitude[pair], baseline,
                      azimuth);
    pairs.emissionDelay[pair] =
        stations.codingDelay[pair] + PathTerm(baseline, pairs.metresPerUnit[pair], system);
  }
  return ChainModel(ellipsoid, pairs);
}

}  // namespace dialgp

// The chain precomputation: station positions in radians, the length of path that one unit of
// dial reading stands for, and the emission delay (the constant term of each pair's reading).
#include "chain/prepare_chain.h"

#include <cmath>
#include <cstddef>

#include "chain/angles.h"
#include "chain/path_term.h"
#include "geodesy/geodesic_inverse.h"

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

void PrepareChain(ChainSetup& chain, Ellipsoid& ellipsoid) {
  chain.statusFlag = 0.0;
  const double a = ellipsoid.semiMajorAxis;
  const double b = ellipsoid.semiMinorAxis;
  ellipsoid.eccentricitySquared = 1.0 - (b * b) / (a * a);

  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const auto& degrees = chain.stationDegrees[pair];
    const auto& minutes = chain.stationMinutes[pair];
    const auto& seconds = chain.stationSeconds[pair];
    const auto angle = [&](StationSlot slot) {
      return StationAngle(degrees[slot], minutes[slot], seconds[slot]);
    };
    chain.masterLatitude[pair] = angle(kMasterLatitudeSlot);
    chain.masterLongitude[pair] = angle(kMasterLongitudeSlot);
    chain.secondaryLatitude[pair] = angle(kSecondaryLatitudeSlot);
    chain.secondaryLongitude[pair] = angle(kSecondaryLongitudeSlot);

    const std::int32_t system = chain.pairSystem[pair];
    chain.metresPerUnit[pair] = MetresPerUnit(system);
    chain.emissionDelay[pair] = 0.0;
    if (IsSingleStationPair(chain, pair)) continue;
    if (system == kLoranA) {
      chain.emissionDelay[pair] = kLoranAZeroReading;
      continue;
    }

    // The baseline: the master-to-secondary propagation time.
    double baseline = 0.0;
    double azimuth = 0.0;
    GeodesicInverse(a, b, chain.masterLatitude[pair], chain.masterLongitude[pair],
                    chain.secondaryLatitude[pair], chain.secondaryLongitude[pair], chain.statusFlag,
                    baseline, azimuth, chain.geodesicTerms);
    chain.emissionDelay[pair] =
        chain.codingDelay[pair] + PathTerm(baseline, chain.metresPerUnit[pair], system);
  }
}

}  // namespace dialgp

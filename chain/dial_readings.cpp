// The dial readings at a position, pair by pair.
#include "chain/dial_readings.h"

#include <cstddef>

#include "chain/path_term.h"

namespace dialgp {

// The readings alone: the distances are those of the plain inverse bit for bit, and the
// direction at the position costs less than the one at the station would.
std::array<double, kPairCount> DialReadingsAt(const ChainModel& chain, double latitude,
                                              double longitude) {
  return DialReadingsWithGradientsAt(chain, latitude, longitude).readings;
}

ReadingsWithGradients DialReadingsWithGradientsAt(const ChainModel& chain, double latitude,
                                                  double longitude) {
  const Ellipsoid& ellipsoid = chain.ellipsoid();
  ReadingsWithGradients result;
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const double metresPerUnit = chain.metresPerUnit(pair);
    const std::int32_t system = chain.pairSystem(pair);
    const GeodesicArrival master = ellipsoid.InverseArrival(
        chain.masterLatitude(pair), chain.masterLongitude(pair), latitude, longitude);
    const double masterTerm = PathTerm(master.distance, metresPerUnit, system);
    const double masterSlope = PathTermSlope(master.distance, metresPerUnit, system);
    result.masterDistance[pair] = master.distance;
    if (IsSingleStationPair(chain, pair)) {
      result.readings[pair] = masterTerm;
      result.gradients[pair] = {masterSlope * master.east, masterSlope * master.north};
      continue;
    }
    const GeodesicArrival secondary = ellipsoid.InverseArrival(
        chain.secondaryLatitude(pair), chain.secondaryLongitude(pair), latitude, longitude);
    const double secondaryTerm = PathTerm(secondary.distance, metresPerUnit, system);
    const double secondarySlope = PathTermSlope(secondary.distance, metresPerUnit, system);
    result.secondaryDistance[pair] = secondary.distance;
    result.readings[pair] = (secondaryTerm + chain.emissionDelay(pair)) - masterTerm;
    result.gradients[pair] = {secondarySlope * secondary.east - masterSlope * master.east,
                              secondarySlope * secondary.north - masterSlope * master.north};
  }
  return result;
}

}  // namespace dialgp

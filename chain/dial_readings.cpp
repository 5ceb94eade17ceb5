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

// Reduces the receiver's latitude once and reuses it for up to four inverses, with the stations'
// reduced latitudes taken from the model. PairReadingFrom then does the arithmetic for each pair,
// as it does for PairReadingAt.
ReadingsWithGradients DialReadingsWithGradientsAt(const ChainModel& chain, double latitude,
                                                  double longitude) {
  const Ellipsoid& ellipsoid = chain.ellipsoid();
  const ReducedLatitude position = ellipsoid.Reduced(latitude);
  ReadingsWithGradients result;
  // Declared outside the loop so that pair 1's arrival is still there when pair 2 has the same
  // master.
  GeodesicArrival master;
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const PairStations stations = PairOf(chain, pair);
    // Pair 1 must always measure, since master is still empty then. The masters must match
    // exactly, so any difference in the stored radians costs a second inverse.
    if (pair == 0 || !chain.sharesMaster()) {
      master = ellipsoid.InverseArrival(chain.masterReduced(pair), stations.masterLongitude,
                                        position, longitude);
    }
    // Without a secondary this stays default-constructed; measuring would give the distance to
    // latitude 0, longitude 0, which is no station.
    GeodesicArrival secondary;
    if (!IsSingleStationPair(stations)) {
      secondary = ellipsoid.InverseArrival(chain.secondaryReduced(pair),
                                           stations.secondaryLongitude, position, longitude);
    }
    const PairReading reading = PairReadingFrom(stations, master, secondary);
    result.readings[pair] = reading.reading;
    result.gradients[pair] = reading.gradient;
    result.masterDistance[pair] = reading.masterDistance;
    result.secondaryDistance[pair] = reading.secondaryDistance;
  }
  return result;
}

PairReading PairReadingAt(const Ellipsoid& ellipsoid, const PairStations& pair, double latitude,
                          double longitude) {
  const GeodesicArrival master =
      ellipsoid.InverseArrival(pair.masterLatitude, pair.masterLongitude, latitude, longitude);
  GeodesicArrival secondary;
  if (!IsSingleStationPair(pair)) {
    secondary = ellipsoid.InverseArrival(pair.secondaryLatitude, pair.secondaryLongitude,
                                         latitude, longitude);
  }
  return PairReadingFrom(pair, master, secondary);
}

PairReading PairReadingFrom(const PairStations& pair, const GeodesicArrival& master,
                            const GeodesicArrival& secondary) {
  PairReading result;
  const double metresPerUnit = pair.metresPerUnit;
  const std::int32_t system = pair.pairSystem;
  const double masterTerm = PathTerm(master.distance, metresPerUnit, system);
  const double masterSlope = PathTermSlope(master.distance, metresPerUnit, system);
  result.masterDistance = master.distance;
  // The early return ignores emissionDelay and leaves secondaryDistance at 0.
  if (IsSingleStationPair(pair)) {
    result.reading = masterTerm;
    result.gradient = {masterSlope * master.east, masterSlope * master.north};
    return result;
  }
  const double secondaryTerm = PathTerm(secondary.distance, metresPerUnit, system);
  const double secondarySlope = PathTermSlope(secondary.distance, metresPerUnit, system);
  result.secondaryDistance = secondary.distance;
  // For code 2 with an emission delay of 900, a secondary 294680.87 m away and a master 117872.348
  // m away give 10 and 4 units, so the reading is 906.
  result.reading = (secondaryTerm + pair.emissionDelay) - masterTerm;
  // Each slope scales its station's direction. Between the stations the directions oppose and the
  // terms reinforce each other; on the baseline's extension they agree and, with equal slopes,
  // cancel, so the reading hardly changes with movement there.
  result.gradient = {secondarySlope * secondary.east - masterSlope * master.east,
                     secondarySlope * secondary.north - masterSlope * master.north};
  return result;
}

}  // namespace dialgp

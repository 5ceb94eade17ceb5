// Small station chains built by hand for the tests of the precomputation, the two commands and
// the fix solver, and an independent computation of dial readings with GeographicLib's exact
// geodesic as the oracle.
#pragma once

#include <GeographicLib/Geodesic.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "app/chain_setup.h"
#include "app/prepare_chain.h"
#include "fix/path_term.h"
#include "setup/ellipsoid.h"

namespace dialgp::testing {

// A position as station setup stores it: degrees, minutes and seconds, the hemisphere in the
// sign of the degrees (negative, a negative zero included, for south and for east).
struct StoredPosition {
  double latitudeDegrees = 0.0;
  double latitudeMinutes = 0.0;
  double latitudeSeconds = 0.0;
  double longitudeDegrees = 0.0;
  double longitudeMinutes = 0.0;
  double longitudeSeconds = 0.0;
};

// No secondary: the pair reads its master's path term alone.
inline constexpr StoredPosition kNoSecondary{};

inline Ellipsoid DatumEllipsoid(std::int32_t datumNumber) {
  for (const Datum& datum : kDatums) {
    if (datum.number == datumNumber) return {datum.semiMajorAxis, datum.semiMinorAxis, 0.0};
  }
  return {};
}
inline Ellipsoid Wgs84() { return DatumEllipsoid(3); }

inline void StorePosition(ChainSetup& chain, std::size_t pair, bool secondary,
                          const StoredPosition& position) {
  const std::size_t latitudeSlot = secondary ? kSecondaryLatitudeSlot : kMasterLatitudeSlot;
  const std::size_t longitudeSlot = secondary ? kSecondaryLongitudeSlot : kMasterLongitudeSlot;
  chain.stationDegrees[pair][latitudeSlot] = position.latitudeDegrees;
  chain.stationMinutes[pair][latitudeSlot] = position.latitudeMinutes;
  chain.stationSeconds[pair][latitudeSlot] = position.latitudeSeconds;
  chain.stationDegrees[pair][longitudeSlot] = position.longitudeDegrees;
  chain.stationMinutes[pair][longitudeSlot] = position.longitudeMinutes;
  chain.stationSeconds[pair][longitudeSlot] = position.longitudeSeconds;
}

// Station-setup fields of a chain: both pairs share the master, as the transmitter-file
// lookup leaves them, and the system code.
struct ChainStations {
  std::int32_t system = kLoranC;
  StoredPosition master;
  StoredPosition secondary1;
  double codingDelay1 = 0.0;
  StoredPosition secondary2;
  double codingDelay2 = 0.0;
};

inline ChainSetup StationSetup(const ChainStations& stations) {
  ChainSetup chain;
  chain.pairSystem = {stations.system, stations.system};
  chain.codingDelay = {stations.codingDelay1, stations.codingDelay2};
  StorePosition(chain, 0, false, stations.master);
  StorePosition(chain, 0, true, stations.secondary1);
  StorePosition(chain, 1, false, stations.master);
  StorePosition(chain, 1, true, stations.secondary2);
  return chain;
}

// Station setup followed by the precomputation, as after the first station setup of a run.
inline ChainSetup PreparedChain(const ChainStations& stations, Ellipsoid& ellipsoid) {
  ChainSetup chain = StationSetup(stations);
  PrepareChain(chain, ellipsoid);
  return chain;
}

// A LORAN-C chain off New England, its master in the middle and the secondaries to the north
// east and to the south west.
inline constexpr ChainStations kNewEnglandChain{
    .system = kLoranC,
    .master = {42.0, 0.0, 0.0, 70.0, 0.0, 0.0},
    .secondary1 = {44.0, 30.0, 0.0, 66.0, 0.0, 0.0},
    .codingDelay1 = 11000.0,
    .secondary2 = {39.0, 0.0, 0.0, 74.0, 30.0, 0.0},
    .codingDelay2 = 26000.0,
};

// The same shape in the southern and eastern hemispheres, off New South Wales.
inline constexpr ChainStations kTasmanChain{
    .system = kLoranC,
    .master = {-33.0, 50.0, 0.0, -151.0, 15.0, 0.0},
    .secondary1 = {-30.0, 0.0, 0.0, -153.0, 0.0, 0.0},
    .codingDelay1 = 11000.0,
    .secondary2 = {-37.0, 0.0, 0.0, -148.0, 0.0, 0.0},
    .codingDelay2 = 26000.0,
};

// kNewEnglandChain whose second pair has no secondary: a range line of position.
inline constexpr ChainStations kNewEnglandRangeChain{
    .system = kLoranC,
    .master = kNewEnglandChain.master,
    .secondary1 = kNewEnglandChain.secondary1,
    .codingDelay1 = kNewEnglandChain.codingDelay1,
    .secondary2 = kNoSecondary,
    .codingDelay2 = kNewEnglandChain.codingDelay2,
};

// Radians as the program holds them (north and west positive) to GeographicLib's degrees
// (north and east positive), with the full-precision pi of the oracle.
inline double OracleDegrees(double radians) { return radians * (180.0 / std::numbers::pi); }

// The exact geodesic distance in metres between two positions in the program's radians.
inline double OracleDistance(const Ellipsoid& ellipsoid, double lat1, double lon1, double lat2,
                             double lon2) {
  const GeographicLib::Geodesic geodesic(ellipsoid.semiMajorAxis,
                                         1.0 - ellipsoid.semiMinorAxis / ellipsoid.semiMajorAxis);
  double distance = 0.0;
  geodesic.Inverse(OracleDegrees(lat1), -OracleDegrees(lon1), OracleDegrees(lat2),
                   -OracleDegrees(lon2), distance);
  return distance;
}

// The dial readings at a position (radians, west positive) from exact geodesic distances.
inline std::array<double, kPairCount> OracleReadings(const ChainSetup& chain,
                                                     const Ellipsoid& ellipsoid, double latitude,
                                                     double longitude) {
  std::array<double, kPairCount> readings{};
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const double metresPerUnit = chain.metresPerUnit[pair];
    const double master = PathTerm(
        OracleDistance(ellipsoid, chain.masterLatitude[pair], chain.masterLongitude[pair], latitude,
                       longitude),
        metresPerUnit, chain.pairSystem[pair]);
    if (IsSingleStationPair(chain, pair)) {
      readings[pair] = master;
      continue;
    }
    const double secondary = PathTerm(
        OracleDistance(ellipsoid, chain.secondaryLatitude[pair], chain.secondaryLongitude[pair],
                       latitude, longitude),
        metresPerUnit, chain.pairSystem[pair]);
    readings[pair] = secondary + chain.emissionDelay[pair] - master;
  }
  return readings;
}

}  // namespace dialgp::testing

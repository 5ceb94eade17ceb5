// Small station chains built by hand for the tests of the precomputation, the two commands and
// the fix solver, and an independent computation of dial readings with GeographicLib's exact
// geodesic as the oracle.
#pragma once

#include <GeographicLib/Geodesic.hpp>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "app/dialogue_state.h"
#include "app/gp_to_dial_readings.h"
#include "chain/angles.h"
#include "chain/chain_model.h"
#include "chain/ellipsoid.h"
#include "chain/path_term.h"
#include "chain/prepare_chain.h"
#include "chain/station_setup.h"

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
    if (datum.number == datumNumber) return EllipsoidOf(datum);
  }
  return {};
}
inline Ellipsoid Wgs84() { return DatumEllipsoid(3); }

inline void StorePosition(StationSetup& chain, std::size_t pair, bool secondary,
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

inline StationSetup SetUpStations(const ChainStations& stations) {
  StationSetup chain;
  chain.pairSystem = {stations.system, stations.system};
  chain.codingDelay = {stations.codingDelay1, stations.codingDelay2};
  StorePosition(chain, 0, false, stations.master);
  StorePosition(chain, 0, true, stations.secondary1);
  StorePosition(chain, 1, false, stations.master);
  StorePosition(chain, 1, true, stations.secondary2);
  return chain;
}

// Station setup followed by the precomputation, as after the first station setup of a run.
inline DialogueState PreparedChain(const ChainStations& stations, const Ellipsoid& ellipsoid) {
  DialogueState state;
  state.stations = SetUpStations(stations);
  PrepareChain(state, ellipsoid);
  return state;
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
  const GeographicLib::Geodesic geodesic(
      ellipsoid.semiMajorAxis(), 1.0 - ellipsoid.semiMinorAxis() / ellipsoid.semiMajorAxis());
  double distance = 0.0;
  geodesic.Inverse(OracleDegrees(lat1), -OracleDegrees(lon1), OracleDegrees(lat2),
                   -OracleDegrees(lon2), distance);
  return distance;
}

// The dial readings at a position (radians, west positive) from exact geodesic distances.
inline std::array<double, kPairCount> OracleReadings(const ChainModel& chain, double latitude,
                                                     double longitude) {
  const Ellipsoid& ellipsoid = chain.ellipsoid();
  std::array<double, kPairCount> readings{};
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const double metresPerUnit = chain.metresPerUnit(pair);
    const double master = PathTerm(OracleDistance(ellipsoid, chain.masterLatitude(pair),
                                                  chain.masterLongitude(pair), latitude, longitude),
                                   metresPerUnit, chain.pairSystem(pair));
    if (IsSingleStationPair(chain, pair)) {
      readings[pair] = master;
      continue;
    }
    const double secondary =
        PathTerm(OracleDistance(ellipsoid, chain.secondaryLatitude(pair),
                                chain.secondaryLongitude(pair), latitude, longitude),
                 metresPerUnit, chain.pairSystem(pair));
    readings[pair] = secondary + chain.emissionDelay(pair) - master;
  }
  return readings;
}

// A position in the program's radians.
struct Position {
  double latitude;   // north positive
  double longitude;  // west positive
};

inline Position FromDegrees(double latitudeNorth, double longitudeWest) {
  return {latitudeNorth * DegToRad, longitudeWest * DegToRad};
}

inline GeographicLib::Geodesic OracleGeodesic(const Ellipsoid& ellipsoid) {
  return GeographicLib::Geodesic(ellipsoid.semiMajorAxis(),
                                 1.0 - ellipsoid.semiMinorAxis() / ellipsoid.semiMajorAxis());
}

// The position `metres` away from `from` along `azimuthDegrees`, on the exact geodesic.
inline Position Offset(const Ellipsoid& ellipsoid, Position from, double azimuthDegrees,
                       double metres) {
  double latitude = 0.0;
  double longitudeEast = 0.0;
  OracleGeodesic(ellipsoid).Direct(OracleDegrees(from.latitude), -OracleDegrees(from.longitude),
                                   azimuthDegrees, metres, latitude, longitudeEast);
  return {latitude * (std::numbers::pi / 180.0), -longitudeEast * (std::numbers::pi / 180.0)};
}

inline double MetresBetween(const Ellipsoid& ellipsoid, Position p, Position q) {
  return OracleDistance(ellipsoid, p.latitude, p.longitude, q.latitude, q.longitude);
}

// The readings that command 3 shows at `at`, at full precision.
inline std::array<double, kPairCount> ReadingsAt(DialogueState state, Position at) {
  state.currentLatitude = at.latitude;
  state.currentLongitude = at.longitude;
  std::array<double, kPairCount> readings{};
  ComputeDialReadings(state, readings);
  return readings;
}

// How well the two lines of position fix a position, from the exact geodesic's directions.
// Each line runs across the gradient of its reading: the difference of the unit vectors
// pointing away from the secondary and from the master (away from the master alone for a
// single-station pair). The gradient's length is 2 sin(theta/2) for a baseline seen under
// the angle theta: it vanishes on the baseline extensions, where a line folds back on itself.
struct FixGeometry {
  double crossingDegrees = 0.0;                // 0 to 90
  std::array<double, kPairCount> gradient{};   // lengths, 0 to 2
};

inline FixGeometry GeometryAt(const ChainModel& chain, Position at) {
  const GeographicLib::Geodesic geodesic = OracleGeodesic(chain.ellipsoid());
  const auto away = [&](double latitude, double longitude) {
    double distance = 0.0;
    double towards = 0.0;
    double arriving = 0.0;
    geodesic.Inverse(OracleDegrees(at.latitude), -OracleDegrees(at.longitude),
                     OracleDegrees(latitude), -OracleDegrees(longitude), distance, towards,
                     arriving);
    const double azimuth = (towards + 180.0) * (std::numbers::pi / 180.0);
    return std::array<double, 2>{std::cos(azimuth), std::sin(azimuth)};
  };
  std::array<std::array<double, 2>, kPairCount> gradient{};
  FixGeometry geometry;
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const std::array<double, 2> master =
        away(chain.masterLatitude(pair), chain.masterLongitude(pair));
    if (IsSingleStationPair(chain, pair)) {
      gradient[pair] = master;
    } else {
      const std::array<double, 2> secondary =
          away(chain.secondaryLatitude(pair), chain.secondaryLongitude(pair));
      gradient[pair] = {secondary[0] - master[0], secondary[1] - master[1]};
    }
    geometry.gradient[pair] = std::hypot(gradient[pair][0], gradient[pair][1]);
  }
  const double dot = gradient[0][0] * gradient[1][0] + gradient[0][1] * gradient[1][1];
  geometry.crossingDegrees = std::acos(std::fabs(dot) / (geometry.gradient[0] * geometry.gradient[1])) *
                             (180.0 / std::numbers::pi);
  return geometry;
}

// The coverage of a chain, where a round trip must give the position back: within 1500 km of
// the master and of both secondaries but at least 100 km from each, both lines of position
// crossing at more than 30 degrees, and away from the baseline extensions (each baseline seen
// under 29 degrees or more), where a line of position folds back on itself and two fixes lie
// close together.
inline bool IsWellCovered(const ChainModel& chain, Position at) {
  const Ellipsoid& ellipsoid = chain.ellipsoid();
  constexpr double kFarthestMetres = 1500000.0;
  constexpr double kNearestMetres = 100000.0;
  constexpr double kMinimumCrossingDegrees = 30.0;
  constexpr double kMinimumGradient = 0.5;
  const Position stations[] = {{chain.masterLatitude(0), chain.masterLongitude(0)},
                               {chain.secondaryLatitude(0), chain.secondaryLongitude(0)},
                               {chain.secondaryLatitude(1), chain.secondaryLongitude(1)}};
  for (const Position& station : stations) {
    const double metres = MetresBetween(ellipsoid, station, at);
    if (metres > kFarthestMetres || metres < kNearestMetres) return false;
  }
  const FixGeometry geometry = GeometryAt(chain, at);
  return geometry.crossingDegrees > kMinimumCrossingDegrees &&
         geometry.gradient[0] >= kMinimumGradient && geometry.gradient[1] >= kMinimumGradient;
}

// A seeded, jittered grid about the master of pair 1: 0.75 degrees of latitude by 1.25 of
// longitude, 37 rows by 41 columns.
inline std::vector<Position> GridAboutMaster(const ChainModel& chain, std::mt19937& random) {
  std::uniform_real_distribution<double> jitter(-0.5, 0.5);
  std::vector<Position> grid;
  for (int row = -18; row <= 18; ++row) {
    for (int column = -20; column <= 20; ++column) {
      grid.push_back({chain.masterLatitude(0) + (row + jitter(random)) * 0.75 * DegToRad,
                      chain.masterLongitude(0) + (column + jitter(random)) * 1.25 * DegToRad});
    }
  }
  return grid;
}

}  // namespace dialgp::testing

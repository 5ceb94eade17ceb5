// The dial readings a receiver shows at a position: the computation of "GP TO DIAL READINGS",
// shared by the dialogue and the batch commands; and the same readings
// with the rate at which each changes as the position moves, for the geometry of a fix.
#pragma once

#include <array>

#include "chain/chain_model.h"
#include "chain/pair_stations.h"

namespace dialgp {

// The readings of pair 1 and pair 2 at (latitude, longitude), radians, north and WEST
// positive, in each pair's reading units: microseconds for every code but 2, LORAN-A units
// counted from 900 for code 2. A pair with a secondary reads the secondary's path term plus
// the emission delay, less the master's; a single-station pair reads its master's path term.
// Each distance is measured from the station to the position on the chain's ellipsoid.
[[nodiscard]] std::array<double, kPairCount> DialReadingsAt(const ChainModel& chain,
                                                            double latitude, double longitude);

// A pair's reading gradient: reading units per metre moved east and per metre moved north.
struct ReadingGradient {
  double east = 0.0;
  double north = 0.0;
};

struct ReadingsWithGradients {
  std::array<double, kPairCount> readings{};  // bit for bit those of DialReadingsAt
  std::array<ReadingGradient, kPairCount> gradients{};
  // Metres from each pair's stations to the position (0 for a single-station pair's
  // secondary).
  std::array<double, kPairCount> masterDistance{};
  std::array<double, kPairCount> secondaryDistance{};
};

// The readings at the position and their gradients there: each path term grows along the
// geodesic from its station continued past the position, at the path term's rate.
[[nodiscard]] ReadingsWithGradients DialReadingsWithGradientsAt(const ChainModel& chain,
                                                                double latitude, double longitude);

// One pair's reading at a position, its gradient there and the metres from its stations.
struct PairReading {
  double reading = 0.0;
  ReadingGradient gradient;
  double masterDistance = 0.0;
  double secondaryDistance = 0.0;  // 0 for a single-station pair
};

// The same for one pair: each pair of DialReadingsWithGradientsAt reads bit for bit this.
[[nodiscard]] PairReading PairReadingAt(const Ellipsoid& ellipsoid, const PairStations& pair,
                                        double latitude, double longitude);

// The same from the distances and arrival directions already measured from the pair's master
// and secondary to the position (the secondary's unused for a single-station pair).
[[nodiscard]] PairReading PairReadingFrom(const PairStations& pair,
                                          const GeodesicArrival& master,
                                          const GeodesicArrival& secondary);

}  // namespace dialgp

// One pair of a chain on its own: its stations, reading units and emission delay, as the
// chain precomputation leaves them. A fix over more than two readings holds one per reading.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chain/chain_model.h"

namespace dialgp {

// The most readings a fix takes: receivers showed three to five time differences.
inline constexpr std::size_t kMostReadings = 5;

// Angles are radians, latitudes positive north, longitudes positive WEST. A pair whose
// secondary latitude and longitude are both exactly 0.0 is a single-station pair.
struct PairStations {
  double masterLatitude = 0.0;
  double masterLongitude = 0.0;
  double secondaryLatitude = 0.0;
  double secondaryLongitude = 0.0;
  double metresPerUnit = 0.0;   // metres of path per reading unit
  double emissionDelay = 0.0;   // reading units
  std::int32_t pairSystem = 0;  // 1 LORAN-C, 2 LORAN-A, 3 OMEGA, or as typed
};

// Pair `pair` (0 is pair 1) of a chain model.
inline PairStations PairOf(const ChainModel& chain, std::size_t pair) {
  return {chain.masterLatitude(pair),    chain.masterLongitude(pair),
          chain.secondaryLatitude(pair), chain.secondaryLongitude(pair),
          chain.metresPerUnit(pair),     chain.emissionDelay(pair),
          chain.pairSystem(pair)};
}

inline bool IsSingleStationPair(const PairStations& pair) {
  return pair.secondaryLatitude == 0.0 && pair.secondaryLongitude == 0.0;
}

}  // namespace dialgp

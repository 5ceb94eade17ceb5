// The path term of a station: the propagation distance expressed in the pair's reading units,
// with the LORAN-C ground-wave correction over seawater.
#pragma once

#include <cstdint>

#include "chain/secondary_phase.h"
#include "chain/station_setup.h"

namespace dialgp {

// distance in metres, metresPerUnit in metres per reading unit. Only LORAN-C path times get
// the secondary phase correction; a zero distance (a position on the station) stays 0.
inline double PathTerm(double distance, double metresPerUnit, std::int32_t pairSystem) {
  double term = distance / metresPerUnit;
  if (pairSystem == kLoranC) ApplySecondaryPhase(term);
  return term;
}

// The rate at which the path term grows with the distance, reading units per metre.
inline double PathTermSlope(double distance, double metresPerUnit, std::int32_t pairSystem) {
  if (pairSystem != kLoranC) return 1.0 / metresPerUnit;
  return SecondaryPhaseSlope(distance / metresPerUnit) / metresPerUnit;
}

// A bound on the size of that rate over every distance of at least minDistance (> 0) metres.
inline double PathTermSlopeBound(double minDistance, double metresPerUnit,
                                 std::int32_t pairSystem) {
  if (pairSystem != kLoranC) return 1.0 / metresPerUnit;
  return SecondaryPhaseSlopeBound(minDistance / metresPerUnit) / metresPerUnit;
}

}  // namespace dialgp

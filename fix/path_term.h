// The path term of a station: the propagation distance expressed in the pair's reading units,
// with the LORAN-C ground-wave correction over seawater.
#pragma once

#include <cstdint>

#include "geodesy/secondary_phase.h"

namespace dialgp {

// Navigation system codes held in pairSystem. Any other code is kept as typed and behaves as
// an uncorrected microsecond system.
enum PairSystemCode : std::int32_t {
  kLoranC = 1,
  kLoranA = 2,
  kOmega = 3,
};

// distance in metres, metresPerUnit in metres per reading unit. Only LORAN-C path times get
// the secondary phase correction; a zero distance (a position on the station) stays 0.
inline double PathTerm(double distance, double metresPerUnit, std::int32_t pairSystem) {
  double term = distance / metresPerUnit;
  if (pairSystem == kLoranC) ApplySecondaryPhase(term);
  return term;
}

}  // namespace dialgp

// The record of a run's chosen stations and everything derived from them: the chain model
// that station setup fills, the chain precomputation completes and the conversions read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "geodesy/geodesic_inverse.h"

namespace dialgp {

// Navigation system codes held in pairSystem, as the system question offers them. Any other
// answer is kept as typed and behaves as an uncorrected microsecond system.
enum PairSystemCode : std::int32_t {
  kLoranC = 1,
  kLoranA = 2,
  kOmega = 3,
};

// Index 0 is pair 1, index 1 is pair 2.
inline constexpr std::size_t kPairCount = 2;

// Slots of the station coordinates of a pair.
enum StationSlot : std::size_t {
  kMasterLatitudeSlot = 0,
  kMasterLongitudeSlot = 1,
  kSecondaryLatitudeSlot = 2,
  kSecondaryLongitudeSlot = 3,
};

// Angles are radians; latitudes positive north, longitudes positive WEST.
struct ChainSetup {
  // Written by station setup.
  std::array<std::int32_t, kPairCount> pairSystem{};  // 1 LORAN-C, 2 LORAN-A, 3 OMEGA, or as typed
  std::array<double, kPairCount> codingDelay{};       // microseconds
  // Per pair and slot; the sign of the degrees carries the hemisphere (negative, a negative
  // zero included, for south or east).
  std::array<std::array<double, 4>, kPairCount> stationDegrees{};
  std::array<std::array<double, 4>, kPairCount> stationMinutes{};
  std::array<std::array<double, 4>, kPairCount> stationSeconds{};
  std::int32_t gri = 0;
  std::array<char, kPairCount> secondaryLetter{' ', ' '};

  // Derived by the chain precomputation after every station setup. A pair whose secondary
  // latitude and longitude are both exactly 0.0 is a single-station pair.
  std::array<double, kPairCount> masterLatitude{};
  std::array<double, kPairCount> masterLongitude{};
  std::array<double, kPairCount> secondaryLatitude{};
  std::array<double, kPairCount> secondaryLongitude{};
  std::array<double, kPairCount> metresPerUnit{};  // metres of path per reading unit
  std::array<double, kPairCount> emissionDelay{};  // reading units

  // The dialogue's status: 0.0 after a precomputation (geodesic terms to be recomputed),
  // 1.0 once they are, -99.0 when the fix solver gives up. geodesicTerms are the terms the
  // dialogue's geodesic calls hold, replaced whole by a call that finds the flag at 0.0 or
  // below.
  double statusFlag = 0.0;
  EllipsoidTerms geodesicTerms;
  double currentLatitude = 0.0;
  double currentLongitude = 0.0;
};

// True for a pair that has no secondary: its reading is the master's path term alone.
inline bool IsSingleStationPair(const ChainSetup& chain, std::size_t pair) {
  return chain.secondaryLatitude[pair] == 0.0 && chain.secondaryLongitude[pair] == 0.0;
}

}  // namespace dialgp

// What station setup fills in: the navigation system, coding delays and station positions of
// the two pairs as typed or read from the transmitter file, before the chain precomputation
// makes the chain model of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

struct StationSetup {
  std::array<std::int32_t, kPairCount> pairSystem{};  // 1 LORAN-C, 2 LORAN-A, 3 OMEGA, or as typed
  std::array<double, kPairCount> codingDelay{};       // microseconds
  // Per pair and slot; the sign of the degrees carries the hemisphere (negative, a negative
  // zero included, for south or east).
  std::array<std::array<double, 4>, kPairCount> stationDegrees{};
  std::array<std::array<double, 4>, kPairCount> stationMinutes{};
  std::array<std::array<double, 4>, kPairCount> stationSeconds{};
  std::int32_t gri = 0;
  std::array<char, kPairCount> secondaryLetter{' ', ' '};
};

}  // namespace dialgp

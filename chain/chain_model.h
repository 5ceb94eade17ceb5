// The chain model: the two pairs of a chain as every conversion reads them, on the ellipsoid
// they were prepared on. An immutable value, made once by the chain precomputation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "chain/ellipsoid.h"
#include "chain/station_setup.h"

namespace dialgp {

// What the chain precomputation derives for each pair, index 0 pair 1. Angles are radians,
// latitudes positive north, longitudes positive WEST. A pair whose secondary latitude and
// longitude are both exactly 0.0 is a single-station pair.
struct PreparedPairs {
  std::array<std::int32_t, kPairCount> pairSystem{};  // the system code of station setup
  std::array<double, kPairCount> masterLatitude{};
  std::array<double, kPairCount> masterLongitude{};
  std::array<double, kPairCount> secondaryLatitude{};
  std::array<double, kPairCount> secondaryLongitude{};
  std::array<double, kPairCount> metresPerUnit{};  // metres of path per reading unit
  std::array<double, kPairCount> emissionDelay{};  // reading units
};

class ChainModel {
 public:
  // No chain yet: every pair zero, on no ellipsoid.
  ChainModel() = default;
  ChainModel(const Ellipsoid& ellipsoid, const PreparedPairs& pairs)
      : ellipsoid_(ellipsoid), pairs_(pairs) {
    for (std::size_t pair = 0; pair < kPairCount; ++pair) {
      masterReduced_[pair] = ellipsoid_.Reduced(pairs_.masterLatitude[pair]);
      secondaryReduced_[pair] = ellipsoid_.Reduced(pairs_.secondaryLatitude[pair]);
    }
  }

  const Ellipsoid& ellipsoid() const noexcept { return ellipsoid_; }
  const PreparedPairs& pairs() const noexcept { return pairs_; }

  std::int32_t pairSystem(std::size_t pair) const { return pairs_.pairSystem[pair]; }
  double masterLatitude(std::size_t pair) const { return pairs_.masterLatitude[pair]; }
  double masterLongitude(std::size_t pair) const { return pairs_.masterLongitude[pair]; }
  double secondaryLatitude(std::size_t pair) const { return pairs_.secondaryLatitude[pair]; }
  double secondaryLongitude(std::size_t pair) const { return pairs_.secondaryLongitude[pair]; }
  double metresPerUnit(std::size_t pair) const { return pairs_.metresPerUnit[pair]; }
  double emissionDelay(std::size_t pair) const { return pairs_.emissionDelay[pair]; }
  // The stations' latitudes on the ellipsoid's auxiliary sphere, for its inverse.
  const ReducedLatitude& masterReduced(std::size_t pair) const { return masterReduced_[pair]; }
  const ReducedLatitude& secondaryReduced(std::size_t pair) const {
    return secondaryReduced_[pair];
  }
  // True when both pairs have one master, as the pairs of one chain do: a distance to it
  // serves both.
  bool sharesMaster() const noexcept {
    return pairs_.masterLatitude[0] == pairs_.masterLatitude[1] &&
           pairs_.masterLongitude[0] == pairs_.masterLongitude[1];
  }

 private:
  Ellipsoid ellipsoid_;
  PreparedPairs pairs_;
  std::array<ReducedLatitude, kPairCount> masterReduced_{};
  std::array<ReducedLatitude, kPairCount> secondaryReduced_{};
};

// True for a pair that has no secondary: its reading is the master's path term alone.
inline bool IsSingleStationPair(const PreparedPairs& pairs, std::size_t pair) {
  return pairs.secondaryLatitude[pair] == 0.0 && pairs.secondaryLongitude[pair] == 0.0;
}
inline bool IsSingleStationPair(const ChainModel& chain, std::size_t pair) {
  return IsSingleStationPair(chain.pairs(), pair);
}

}  // namespace dialgp

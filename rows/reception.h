// Reception: whether a position lies within the run's range of each of a chain's three
// stations (the master and both pairs' secondaries) and clear of every one of them, and the
// station that puts it outside when it does not.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "stations/chain_catalog.h"

namespace dialgp {

// Metres from a position to the chain's master, pair 1's secondary and pair 2's secondary.
using StationMetres = std::array<double, 3>;

struct Reception {
  bool within = true;
  // Outside: the station farthest beyond the range (0 the master, 1 pair 1's secondary,
  // 2 pair 2's), or the one whose clearance the position lies within; and its distance.
  std::size_t station = 0;
  double metres = 0.0;
};

// The reception at a position of those distances, for a range in metres; of a fix over more
// readings, the distances to the master and to each pair's secondary in turn.
[[nodiscard]] Reception ReceptionOf(std::span<const double> metres, double rangeMetres);

// "8000 M", "8000 W": a station of the chain as the messages name it.
[[nodiscard]] std::string StationName(const PreparedChain& chain, std::size_t station);

// Why a position is outside: "2018.3 km from 7950 W, 18.3 km beyond the range of 2000 km", or
// "0.4 km from 8000 M, within a station's clearance of 1 km".
[[nodiscard]] std::string OutsideText(const PreparedChain& chain, const Reception& reception,
                                      double rangeKm);
// The same for the chain `gri` whose pairs' secondaries are `letters`.
[[nodiscard]] std::string OutsideText(std::int32_t gri, std::span<const char> letters,
                                      const Reception& reception, double rangeKm);

}  // namespace dialgp

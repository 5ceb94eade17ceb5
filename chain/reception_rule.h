// Reception: whether a receiver at a position reads a chain's pairs, by the position's
// distances from the pairs' stations. Within reception every station lies within the run's
// range, and none nearer than the station clearance. The crossing search, the conversions of
// the batch commands and the coverage map all hold to this one rule.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace dialgp {

// Positions closer to a transmitter than this are outside reception: the ground-wave
// correction's curve diverges at a station, and no receiver reads a chain next to one.
inline constexpr double kStationClearanceMetres = 1000.0;

// Whether a position `metres` from a station lies within its clearance.
[[nodiscard]] constexpr bool WithinClearance(double metres) {
  return metres < kStationClearanceMetres;
}

// Whether some position within `radius` metres of one `metres` from a station may lie within
// reception of that station (a range in metres): not all of them beyond the range, nor all
// within the clearance. A radius of 0 asks it of the position itself; a negative radius asks
// whether every position within -radius of it does.
[[nodiscard]] constexpr bool ReachesReception(double metres, double rangeMetres,
                                              double radius = 0.0) {
  return !(metres - radius > rangeMetres) && !(metres + radius < kStationClearanceMetres);
}

// Metres from a position to the chain's master, pair 1's secondary and pair 2's secondary.
using StationMetres = std::array<double, 3>;

struct Reception {
  bool within = true;
  // Outside: the station farthest beyond the range (0 the master, 1 pair 1's secondary,
  // 2 pair 2's, and so on), or the one whose clearance the position lies within; and its
  // distance.
  std::size_t station = 0;
  double metres = 0.0;
};

// The reception at a position of those distances, for a range in metres: the distances to
// the master and to each pair's secondary in turn (StationMetres, or for a fix over more
// readings those of every pair).
[[nodiscard]] constexpr Reception ReceptionOf(std::span<const double> metres,
                                              double rangeMetres) {
  Reception reception;
  double beyond = 0.0;
  for (std::size_t station = 0; station < metres.size(); ++station) {
    if (ReachesReception(metres[station], rangeMetres)) continue;
    // Within a station's clearance no receiver reads the chain, however small the range.
    if (WithinClearance(metres[station])) return {false, station, metres[station]};
    const double excess = metres[station] - rangeMetres;
    if (excess > beyond) {
      beyond = excess;
      reception = {false, station, metres[station]};
    }
  }
  return reception;
}

// How far within reception a position of those distances lies, metres: the least of the
// range less each station's distance and each station's distance less the clearance. 0 on
// the limit of reception, positive within it and negative outside.
[[nodiscard]] inline double ReceptionMargin(const StationMetres& metres, double rangeMetres) {
  return std::min(rangeMetres - std::max({metres[0], metres[1], metres[2]}),
                  std::min({metres[0], metres[1], metres[2]}) - kStationClearanceMetres);
}

}  // namespace dialgp

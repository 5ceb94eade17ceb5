// A row's fix from three to five readings of one chain: the least-squares position over
// every reading, begun from the row's start or, without one, from each crossing of the two
// pairs whose lines cross widest, the crossing the other readings agree with best chosen;
// then each reading checked against the others, and one that is off named and left out.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "fix/crossing_search.h"
#include "fix/fix_accuracy.h"
#include "fix/least_squares_fix.h"
#include "rows/reception.h"
#include "rows/row_conversion.h"
#include "stations/chain_catalog.h"

namespace dialgp {

struct ReadingsFix {
  enum class Status { Fix, NoFix, Ambiguous, Error };
  Status status = Status::NoFix;
  GeoPosition place;  // the fix, or where the fit stopped
  std::int32_t passes = 0;
  bool hasAccuracy = false;
  FixAccuracy accuracy;
  // Each reading less the one computed at the fix, microseconds, in the pairs' order; with a
  // fix only.
  std::array<double, kMostReadings> residuals{};
  std::optional<GeoPosition> alternative;  // another crossing that every reading fits as well
  bool readingLeftOut = false;       // a reading named off and left out of the fix
  std::string message;
};

// The crossing search of readings `first` and `second`'s pairs as a chain of two pairs, or
// nullptr (the chain cannot be prepared).
using PairsSearch = std::function<const CrossingSearch*(std::size_t first, std::size_t second)>;

// The fix of `observed` (microseconds, one per pair of `pairs`) less `offsets` on the pairs,
// from `start` if the row has one, over the readings of `given` (at least two; the others
// were left blank). A reading that no position within reception shows is named and left
// out; with fewer than two left the row is an error. `sigma` is each reading's standard
// deviation, `rangeKm` reception's range.
[[nodiscard]] ReadingsFix FixFromReadings(const ReadingChain& pairs,
                                          std::span<const double> observed,
                                          std::span<const double> offsets, ReadingSet given,
                                          const std::optional<GeoPosition>& start, double sigma,
                                          double rangeKm, const PairsSearch& searchOf);

// The readings of every pair at a position (degrees north and east), computed plus
// `offsets`, the accuracy of a fix from all of them there and the reception there.
struct PairsReadings {
  std::array<double, kMostReadings> readings{};
  FixAccuracy accuracy;
  Reception reception;
};
[[nodiscard]] PairsReadings ReadingsOnPairs(const ReadingChain& pairs, const GeoPosition& position,
                                            std::span<const double> offsets, double sigma,
                                            double rangeKm);

// Why a position is outside reception of the pairs, as OutsideText says it.
[[nodiscard]] std::string OutsideText(const ReadingChain& pairs, const Reception& reception,
                                      double rangeKm);

// "9960 W/X/Y": a chain and its pairs' secondaries.
[[nodiscard]] std::string PairsText(const ReadingChain& pairs);

}  // namespace dialgp

// The readings a pair can show anywhere within reception: a time difference lies within the
// baseline's travel time either side of the emission delay, so a reading outside that span
// fits no position, however the solver is started.
#pragma once

#include <cstddef>
#include <string>

#include "stations/chain_catalog.h"

namespace dialgp {

struct ReadingSpan {
  double low = 0.0;  // in the pair's reading units
  double high = 0.0;
};

// The span of pair `pair`'s computed readings: the emission delay less and plus the baseline's
// path term (with the ground-wave correction), widened by kReadingSpanMargin. A single-station
// pair reads its station's path term, from 0 to that of half the earth's circumference.
[[nodiscard]] ReadingSpan PairReadingSpan(const PreparedChain& chain, std::size_t pair);
// The same for a pair on its own, on the ellipsoid.
[[nodiscard]] ReadingSpan PairReadingSpan(const Ellipsoid& ellipsoid, const PairStations& pair);

// "td3 45000.00 is outside what pair Y can read (29385.83 to 59385.83 µs)": the message of a
// reading (0 for td1) of the pair of secondary `letter` observed outside `span`, which the
// message gives with the pair's offset (observed less computed) added.
[[nodiscard]] std::string OutsideSpanText(std::size_t reading, char letter, double observed,
                                          const ReadingSpan& span, double offset);

// The ground-wave correction is not quite additive along a path: the correction over the
// baseline plus a stretch beyond it exceeds the sum of both by less than its constant term
// (0.41 us) at the longest ranges. The span is widened by this many reading units for it.
inline constexpr double kReadingSpanMargin = 0.5;

}  // namespace dialgp

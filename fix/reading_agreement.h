// Whether a fit's readings agree: each reading left out in turn, the others fitted, and the
// left-out reading compared with what the others give there. A typed reading off by a digit,
// or one of another secondary, stands out against the rest.
//
// What can be told apart: with two readings nothing (the fix fits both exactly). With three,
// one reading more than a fix needs: any two give a fix that the third can be measured
// against, and to first order every reading's difference, in units of the standard deviation
// the others allow it, is the same, so three readings tell that one of them is off but not
// which. With four or five, the readings that agree among themselves (three at least) tell
// the ones that are off: one of four, one or two of five.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "chain/ellipsoid.h"
#include "chain/pair_stations.h"
#include "fix/least_squares_fix.h"

namespace dialgp {

// A reading further than this many standard deviations from what the others allow is off.
inline constexpr double kOutlierSigmas = 4.0;

// A reading against the fit of the others.
struct LeftOutReading {
  std::size_t reading = 0;
  // The reading less the one computed at the others' fix, reading units.
  double difference = 0.0;
  // The standard deviation of that difference: the reading's own and the others' fix's
  // error along the reading's gradient, sqrt(sigma^2 + g^T C g).
  double allowed = 0.0;
};

struct ReadingAgreement {
  // The fit the row takes: of every reading, or of those that agree where some are off.
  ReadingsFit fit;
  // The readings found off, in reading order, each against `fit`.
  std::array<LeftOutReading, kMostReadings> outliers{};
  std::size_t outlierCount = 0;
  // Readings that disagree with no three of them agreeing but for one or two, so that the
  // readings cannot tell which is off: each against the others. `fit` is then that of all.
  bool undecided = false;
  std::array<LeftOutReading, kMostReadings> suspects{};
  std::size_t suspectCount = 0;
};

// Whether the readings that `fit` takes agree: each left out in turn, the others fitted from
// `fit`'s position, every left-out reading within kOutlierSigmas of what the others give.
// With fewer than three taken they agree.
[[nodiscard]] bool ReadingsAgree(const Ellipsoid& ellipsoid, std::span<const PairStations> pairs,
                                 std::span<const double> readings, const ReadingsFit& fit,
                                 double sigma, std::span<LeftOutReading> left);

// Checks the readings that `all`, a converged fit, takes. When they disagree, the fewest
// readings are left out (one, then two) that leave three or more that agree, the leaving
// with the least disagreement chosen; where none does, the row is undecided. Readings and
// pairs as FitReadings takes them; `sigma` the standard deviation of each reading.
[[nodiscard]] ReadingAgreement CheckAgreement(const Ellipsoid& ellipsoid,
                                              std::span<const PairStations> pairs,
                                              std::span<const double> readings,
                                              const ReadingsFit& all, double sigma);

}  // namespace dialgp

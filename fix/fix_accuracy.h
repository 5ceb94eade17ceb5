// How far to trust a fix: the angle at which its lines of position cross and the size of the
// position error that reading errors make there.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "chain/chain_model.h"
#include "chain/dial_readings.h"

namespace dialgp {

// The usual figure of LORAN-C repeatable accuracy: a standard deviation of 0.1 us per reading.
inline constexpr double kTypicalReadingSigma = 0.1;

// Lines of position that cross at less than this many degrees make a poor fix.
inline constexpr double kPoorCrossingDegrees = 15.0;

// A fix whose 2drms is over this many metres is of low accuracy: farther off than a
// navigator takes a LORAN-C fix to be.
inline constexpr double kLowAccuracyMetres = 1000.0;

struct FixAccuracy {
  double crossingDegrees = 0.0;  // the lines' crossing angle, 0 (parallel) to 90 (square)
  // 2drms, about the 95 % radius of the position error, metres; infinite where the lines
  // run parallel.
  double errorMetres = 0.0;
};

// The accuracy at a position from the readings' gradients there (reading units per metre),
// for independent reading errors of standard deviation `sigma` (reading units). To first
// order a reading error e moves the fix by J^-1 e, J the matrix of the gradients, so the
// position error's covariance is sigma^2 (J^T J)^-1 and its trace, the square of drms, is
// sigma^2 (|g1|^2 + |g2|^2) / det(J)^2.
[[nodiscard]] FixAccuracy AccuracyOf(const std::array<ReadingGradient, kPairCount>& gradients,
                                     double sigma);

// The accuracy from any number of readings' gradients: 2drms from the full covariance
// sigma^2 (J^T J)^-1, infinite where every line runs parallel, and the crossing angle of the
// two whose lines cross widest.
[[nodiscard]] FixAccuracy AccuracyOfReadings(std::span<const ReadingGradient> gradients,
                                             double sigma);

// The two of the gradients whose lines of position cross nearest a right angle, the lower
// index first; {0, 1} for fewer than three.
[[nodiscard]] std::array<std::size_t, 2> WidestCrossing(std::span<const ReadingGradient> gradients);

// The angle at which the lines of position of two readings with these gradients cross,
// degrees, 0 (parallel) to 90 (square).
[[nodiscard]] double CrossingDegrees(const ReadingGradient& g1, const ReadingGradient& g2);

}  // namespace dialgp

// How far to trust a fix: the angle at which its lines of position cross and the size of the
// position error that reading errors make there.
#pragma once

#include <array>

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

}  // namespace dialgp

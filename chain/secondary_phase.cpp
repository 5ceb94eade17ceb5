// The secondary phase correction of LORAN-C ground-wave times over seawater: a fitted curve
// in the free-space time, one set of coefficients for long paths and one for short ones. It is
// propagation physics, applied to the path terms of the chain model.
#include "chain/secondary_phase.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace dialgp {
namespace {

// correction = a0 / t + a1 + a2 * t, with t in microseconds.
struct SecondaryPhaseCoefficients {
  double a0;  // microseconds squared
  double a1;  // microseconds
  double a2;  // dimensionless
};

constexpr std::array<SecondaryPhaseCoefficients, 2> kCoefficientSets{{
    {129.04398, -0.40758, 0.00064576438},     // long paths: t above the threshold
    {2.7412979, -0.011402, 0.00032774624},    // short paths: t at or below it
}};
static_assert(kCoefficientSets.size() == 2);

constexpr std::size_t kLongPathSet = 0;
constexpr std::size_t kShortPathSet = 1;

// Free-space time in microseconds above which the long-path set applies. The two curves do
// not meet here: just past it the correction is about 0.0098 us larger.
constexpr double kLongPathThreshold = 537.0;

}  // namespace

void ApplySecondaryPhase(double& t) {
  if (t == 0.0) {
    // A station and the position coincide: a zero-length path takes no correction, and the
    // a0 / t term would divide by zero.
    return;
  }
  const SecondaryPhaseCoefficients& c =
      kCoefficientSets[t > kLongPathThreshold ? kLongPathSet : kShortPathSet];
  t = ((c.a0 / t + c.a1) + c.a2 * t) + t;
}

double SecondaryPhaseSlope(double t) {
  if (t == 0.0) return 1.0;
  const SecondaryPhaseCoefficients& c =
      kCoefficientSets[t > kLongPathThreshold ? kLongPathSet : kShortPathSet];
  return 1.0 + c.a2 - c.a0 / (t * t);
}

double SecondaryPhaseSlopeBound(double tMin) {
  // 1 + a2 - a0 / t^2 lies between 1 - a0 / t^2 and 1 + a2 for each set; the short-path set
  // applies from tMin, the long-path set only past the threshold.
  double bound = 0.0;
  for (const SecondaryPhaseCoefficients& c : kCoefficientSets) {
    const double t = &c == &kCoefficientSets[kLongPathSet] ? std::fmax(tMin, kLongPathThreshold)
                                                           : tMin;
    bound = std::fmax(bound, std::fmax(1.0 + c.a2, c.a0 / (t * t) - 1.0));
  }
  return bound;
}

}  // namespace dialgp

// Crossing angle and 2drms from the two readings' gradients.
#include "fix/fix_accuracy.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace dialgp {

FixAccuracy AccuracyOf(const std::array<ReadingGradient, kPairCount>& gradients, double sigma) {
  const ReadingGradient& g1 = gradients[0];
  const ReadingGradient& g2 = gradients[1];
  const double determinant = g1.east * g2.north - g1.north * g2.east;
  const double dot = g1.east * g2.east + g1.north * g2.north;
  FixAccuracy accuracy;
  // The lines of position run across the gradients, so they cross at the gradients' angle,
  // folded into 0..90 degrees.
  accuracy.crossingDegrees =
      std::atan2(std::fabs(determinant), std::fabs(dot)) * (180.0 / std::numbers::pi);
  const double squares =
      g1.east * g1.east + g1.north * g1.north + g2.east * g2.east + g2.north * g2.north;
  accuracy.errorMetres = determinant == 0.0
                             ? std::numeric_limits<double>::infinity()
                             : 2.0 * sigma * std::sqrt(squares) / std::fabs(determinant);
  return accuracy;
}

}  // namespace dialgp

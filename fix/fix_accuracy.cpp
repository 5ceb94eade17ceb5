// Crossing angle and 2drms from the two readings' gradients.
#include "fix/fix_accuracy.h"

#include <cmath>
#include <limits>

#include "geodesy/geo_position.h"

namespace dialgp {

// With gradients of 0.01 per metre, one due east and one due north, and sigma 0.1, squares is
// 0.0002 and the determinant 0.0001, so errorMetres comes to about 28.3.
FixAccuracy AccuracyOf(const std::array<ReadingGradient, kPairCount>& gradients, double sigma) {
  const ReadingGradient& g1 = gradients[0];
  const ReadingGradient& g2 = gradients[1];
  const double determinant = g1.east * g2.north - g1.north * g2.east;
  FixAccuracy accuracy;
  accuracy.crossingDegrees = CrossingDegrees(g1, g2);
  const double squares =
      g1.east * g1.east + g1.north * g1.north + g2.east * g2.east + g2.north * g2.north;
  // The determinant's sign depends on the order of the two gradients, hence its magnitude; only an
  // exact zero gives infinity, and nearly parallel lines give a large finite error.
  accuracy.errorMetres = determinant == 0.0
                             ? std::numeric_limits<double>::infinity()
                             : 2.0 * sigma * std::sqrt(squares) / std::fabs(determinant);
  return accuracy;
}

FixAccuracy AccuracyOfReadings(std::span<const ReadingGradient> gradients, double sigma) {
  double nEE = 0.0;
  double nEN = 0.0;
  double nNN = 0.0;
  for (const ReadingGradient& g : gradients) {
    nEE += g.east * g.east;
    nEN += g.east * g.north;
    nNN += g.north * g.north;
  }
  // The trace of (J^T J)^-1 is that of the normal matrix over its determinant.
  const double determinant = nEE * nNN - nEN * nEN;
  FixAccuracy accuracy;
  const std::array<std::size_t, 2> widest = WidestCrossing(gradients);
  // WidestCrossing returns {0, 1} even for an empty or single-element span, so the size is tested
  // before indexing; the angle then stays 0.
  if (gradients.size() >= 2) {
    accuracy.crossingDegrees = CrossingDegrees(gradients[widest[0]], gradients[widest[1]]);
  }
  // In exact arithmetic the determinant is never negative, but rounding can take it just below
  // zero for parallel lines, and this test keeps that out of the square root.
  accuracy.errorMetres = determinant > 0.0 ? 2.0 * sigma * std::sqrt((nEE + nNN) / determinant)
                                           : std::numeric_limits<double>::infinity();
  return accuracy;
}

std::array<std::size_t, 2> WidestCrossing(std::span<const ReadingGradient> gradients) {
  std::array<std::size_t, 2> widest{0, 1};
  // Starting below 0 lets even a parallel pair be chosen; the strict comparison keeps the earliest
  // pair on a tie.
  double widestDegrees = -1.0;
  for (std::size_t i = 0; i < gradients.size(); ++i) {
    for (std::size_t j = i + 1; j < gradients.size(); ++j) {
      const double degrees = CrossingDegrees(gradients[i], gradients[j]);
      if (degrees > widestDegrees) {
        widestDegrees = degrees;
        widest = {i, j};
      }
    }
  }
  return widest;
}

// Both products scale with the gradients' lengths, so no normalising is needed. East and north
// parts (1, 0) and (-1, 1) give determinant 1 and dot -1, hence 45 degrees, not 135.
double CrossingDegrees(const ReadingGradient& g1, const ReadingGradient& g2) {
  const double determinant = g1.east * g2.north - g1.north * g2.east;
  const double dot = g1.east * g2.east + g1.north * g2.north;
  // The lines of position run across the gradients, so they cross at the gradients' angle,
  // folded into 0..90 degrees.
  return std::atan2(std::fabs(determinant), std::fabs(dot)) * kDegreesPerRadian;
}

}  // namespace dialgp

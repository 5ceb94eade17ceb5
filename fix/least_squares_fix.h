// The fix from two to five readings: the position whose computed readings agree best, in the
// least-squares sense, with every reading taken, by Gauss-Newton from a start.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "chain/dial_readings.h"
#include "chain/ellipsoid.h"
#include "chain/pair_stations.h"
#include "fix/fix_accuracy.h"
#include "fix/solve_fix.h"

namespace dialgp {

// Which of the readings a fit takes: bit i for reading i.
using ReadingSet = std::uint32_t;

// All of `count` readings.
[[nodiscard]] constexpr ReadingSet AllReadings(std::size_t count) {
  return (ReadingSet{1} << count) - 1;
}
[[nodiscard]] constexpr bool Takes(ReadingSet set, std::size_t reading) {
  return ((set >> reading) & 1u) != 0;
}
// The number of readings of the set.
[[nodiscard]] constexpr std::size_t CountOf(ReadingSet set) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < kMostReadings; ++i) count += Takes(set, i) ? 1u : 0u;
  return count;
}

// The end of a fit: the fix, or the estimate where it stopped, and what the last pass
// measured at its estimate, within kFitConvergenceMetres of the fix once converged.
struct ReadingsFit {
  FixOutcome outcome = FixOutcome::PassLimit;
  double latitude = 0.0;    // radians, north positive
  double longitude = 0.0;   // radians, WEST positive, within +-pi once a pass has moved it
  std::int32_t passes = 0;  // passes that moved the estimate
  ReadingSet taken = 0;
  // Per reading, the taken ones and the others alike: observed less computed, reading units;
  // the computed reading's gradient, reading units per metre east and north; the metres from
  // its pair's master and secondary (0 for a single-station pair's).
  std::array<double, kMostReadings> residuals{};
  std::array<ReadingGradient, kMostReadings> gradients{};
  std::array<double, kMostReadings> masterDistance{};
  std::array<double, kMostReadings> secondaryDistance{};
  // The position's covariance for readings of unit variance, square metres: (J^T J)^-1 over
  // the taken readings' gradients, east and north.
  double eastEast = 0.0;
  double eastNorth = 0.0;
  double northNorth = 0.0;
};

// A pass whose step is at most this many metres east and north ends the fit.
inline constexpr double kFitConvergenceMetres = 0.01;

// Fits the readings of `taken` (at least two) from the start: each pass linearises every
// taken reading at the estimate with its gradient, solves the normal equations for the
// displacement east and north in metres and moves the estimate, until the displacement is
// within kFitConvergenceMetres. Equal weights, as every reading has the same standard
// deviation. `pairs[i]` is reading i's pair, `readings[i]` its observed value less any offset
// (the pair's reading units). Ends as the two-reading solver does: past kPassLimit passes, on
// a step that is not finite, turns more than once round the earth or goes past a pole;
// ParallelLines when the taken readings' lines of position all run parallel. Angles are
// radians, latitude north and longitude WEST positive.
[[nodiscard]] ReadingsFit FitReadings(const Ellipsoid& ellipsoid,
                                      std::span<const PairStations> pairs,
                                      std::span<const double> readings, ReadingSet taken,
                                      double startLatitude, double startLongitude);

// The accuracy of a fit for readings of standard deviation `sigma`: 2drms from the full
// covariance, and the crossing angle of the two taken readings whose lines cross widest.
[[nodiscard]] FixAccuracy AccuracyOf(const ReadingsFit& fit, double sigma);

// The two taken readings whose lines of position cross nearest a right angle at the fit, the
// lower index first.
[[nodiscard]] std::array<std::size_t, 2> WidestCrossing(const ReadingsFit& fit);

// The square of the normalised residuals of the taken readings: their sum of squares over
// sigma squared, the fit's disagreement in units of the readings' variance.
[[nodiscard]] double Disagreement(const ReadingsFit& fit, double sigma);

}  // namespace dialgp

// The leave-one-out test of a fit's readings.
#include "fix/reading_agreement.h"

#include <cmath>
#include <limits>

namespace dialgp {
namespace {

// Reading `reading` against `fit`, which does not take it. A fit that did not converge
// allows it anything: where the others give no fix the reading cannot be judged.
LeftOutReading Against(const ReadingsFit& fit, std::size_t reading, double sigma) {
  LeftOutReading left{reading, fit.residuals[reading], std::numeric_limits<double>::infinity()};
  if (fit.outcome != FixOutcome::Converged) return left;
  const ReadingGradient& g = fit.gradients[reading];
  const double spread = g.east * (fit.eastEast * g.east + fit.eastNorth * g.north) +
                        g.north * (fit.eastNorth * g.east + fit.northNorth * g.north);
  left.allowed = sigma * std::sqrt(1.0 + spread);
  return left;
}

ReadingSet Without(ReadingSet set, std::size_t reading) {
  return set & ~(ReadingSet{1} << reading);
}

}  // namespace

bool ReadingsAgree(const Ellipsoid& ellipsoid, std::span<const PairStations> pairs,
                   std::span<const double> readings, const ReadingsFit& fit, double sigma,
                   std::span<LeftOutReading> left) {
  if (CountOf(fit.taken) < 3) return true;
  // To first order a reading's difference in standard deviations is r_i / (sigma
  // sqrt(1 - h_ii)), r the fit's residuals and h the hat matrix, and Cauchy-Schwarz bounds
  // its square by the fit's whole disagreement, sum r^2 / sigma^2: below the square of
  // kOutlierSigmas no reading can lie beyond it, and the fits of the others are spared.
  if (Disagreement(fit, sigma) <= kOutlierSigmas * kOutlierSigmas) return true;
  bool agree = true;
  std::size_t count = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (!Takes(fit.taken, i)) continue;
    const ReadingsFit others =
        FitReadings(ellipsoid, pairs, readings, Without(fit.taken, i), fit.latitude, fit.longitude);
    const LeftOutReading reading = Against(others, i, sigma);
    if (count < left.size()) left[count++] = reading;
    agree = agree && !(std::fabs(reading.difference) > kOutlierSigmas * reading.allowed);
  }
  return agree;
}

ReadingAgreement CheckAgreement(const Ellipsoid& ellipsoid, std::span<const PairStations> pairs,
                                std::span<const double> readings, const ReadingsFit& all,
                                double sigma) {
  ReadingAgreement agreement;
  agreement.fit = all;
  std::array<LeftOutReading, kMostReadings> left{};
  if (ReadingsAgree(ellipsoid, pairs, readings, all, sigma, left)) return agreement;

  // The fewest readings left out that leave three or more agreeing.
  const std::size_t taken = CountOf(all.taken);
  for (std::size_t leaving = 1; taken - leaving >= 3; ++leaving) {
    bool found = false;
    ReadingsFit best;
    for (ReadingSet subset = 1; subset <= all.taken; ++subset) {
      if ((subset & ~all.taken) != 0 || CountOf(subset) != taken - leaving) continue;
      const ReadingsFit fit =
          FitReadings(ellipsoid, pairs, readings, subset, all.latitude, all.longitude);
      if (fit.outcome != FixOutcome::Converged) continue;
      std::array<LeftOutReading, kMostReadings> unused{};
      if (!ReadingsAgree(ellipsoid, pairs, readings, fit, sigma, unused)) continue;
      if (!found || Disagreement(fit, sigma) < Disagreement(best, sigma)) best = fit;
      found = true;
    }
    if (!found) continue;
    agreement.fit = best;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      if (Takes(all.taken, i) && !Takes(best.taken, i)) {
        agreement.outliers[agreement.outlierCount++] = Against(best, i, sigma);
      }
    }
    return agreement;
  }
  agreement.undecided = true;
  agreement.suspects = left;
  agreement.suspectCount = taken;
  return agreement;
}

}  // namespace dialgp

// The least-squares fix over any number of readings: Gauss-Newton on the readings the chain's
// computation gives, each pass a weighted linear fit of the displacement.
//
// Legend: g_i the gradient of reading i (reading units per metre east and north), r_i its
// residual (observed less computed); N = sum g_i g_i^T the normal matrix, b = sum g_i r_i;
// the step d = N^-1 b, east and north in metres.
#include "fix/least_squares_fix.h"

#include <array>
#include <cmath>
#include <optional>

#include "fix/estimate_step.h"

namespace dialgp {
namespace {

// A step longer than this is shortened to it: far from the fix the linearisation says little
// beyond the direction, and a long step would overshoot into another crossing.
constexpr double kLongestStepMetres = 500.0e3;

}  // namespace

ReadingsFit FitReadings(const Ellipsoid& ellipsoid, std::span<const PairStations> pairs,
                        std::span<const double> readings, ReadingSet taken, double startLatitude,
                        double startLongitude) {
  ReadingsFit fit;
  fit.latitude = startLatitude;
  fit.longitude = startLongitude;
  fit.taken = taken;
  // The stations' latitudes carried to the auxiliary sphere once for every pass, and the
  // position's once a pass; a master that the reading before measured serves again.
  std::array<ReducedLatitude, kMostReadings> masters{};
  std::array<ReducedLatitude, kMostReadings> secondaries{};
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    masters[i] = ellipsoid.Reduced(pairs[i].masterLatitude);
    secondaries[i] = ellipsoid.Reduced(pairs[i].secondaryLatitude);
  }
  const auto sharesMaster = [&](std::size_t i) {
    return i > 0 && pairs[i].masterLatitude == pairs[i - 1].masterLatitude &&
           pairs[i].masterLongitude == pairs[i - 1].masterLongitude;
  };
  for (;;) {
    const double sinLatitude = std::sin(fit.latitude);
    const double cosLatitude = std::cos(fit.latitude);
    const ReducedLatitude position = ellipsoid.Reduced(sinLatitude, cosLatitude);
    GeodesicArrival master;
    double nEE = 0.0;
    double nEN = 0.0;
    double nNN = 0.0;
    double bE = 0.0;
    double bN = 0.0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      if (!sharesMaster(i)) {
        master = ellipsoid.InverseArrival(masters[i], pairs[i].masterLongitude, position,
                                          fit.longitude);
      }
      GeodesicArrival secondary;
      if (!IsSingleStationPair(pairs[i])) {
        secondary = ellipsoid.InverseArrival(secondaries[i], pairs[i].secondaryLongitude,
                                             position, fit.longitude);
      }
      const PairReading at = PairReadingFrom(pairs[i], master, secondary);
      fit.residuals[i] = readings[i] - at.reading;
      fit.gradients[i] = at.gradient;
      fit.masterDistance[i] = at.masterDistance;
      fit.secondaryDistance[i] = at.secondaryDistance;
      if (!Takes(taken, i)) continue;
      const ReadingGradient& g = at.gradient;
      nEE += g.east * g.east;
      nEN += g.east * g.north;
      nNN += g.north * g.north;
      bE += g.east * fit.residuals[i];
      bN += g.north * fit.residuals[i];
    }
    const double determinant = nEE * nNN - nEN * nEN;
    if (!(determinant > 0.0)) {
      fit.outcome = FixOutcome::ParallelLines;
      return fit;
    }
    fit.eastEast = nNN / determinant;
    fit.eastNorth = -nEN / determinant;
    fit.northNorth = nEE / determinant;
    double dE = fit.eastEast * bE + fit.eastNorth * bN;
    double dN = fit.eastNorth * bE + fit.northNorth * bN;
    const double length = std::hypot(dE, dN);
    if (length > kLongestStepMetres) {
      dE *= kLongestStepMetres / length;
      dN *= kLongestStepMetres / length;
    }

    if (const std::optional<FixOutcome> ended =
            StepEstimate(ellipsoid, sinLatitude, cosLatitude, dN, dE, fit.latitude,
                         fit.longitude)) {
      fit.outcome = *ended;
      return fit;
    }
    ++fit.passes;
    if (fit.passes > kPassLimit) {
      fit.outcome = FixOutcome::PassLimit;
      return fit;
    }
    if (std::fabs(dE) <= kFitConvergenceMetres && std::fabs(dN) <= kFitConvergenceMetres) {
      fit.outcome = FixOutcome::Converged;
      return fit;
    }
  }
}

namespace {

// The gradients of the readings a fit takes, and the reading each stands for.
std::size_t TakenGradients(const ReadingsFit& fit,
                           std::array<ReadingGradient, kMostReadings>& taken,
                           std::array<std::size_t, kMostReadings>& readings) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < kMostReadings; ++i) {
    if (!Takes(fit.taken, i)) continue;
    taken[count] = fit.gradients[i];
    readings[count++] = i;
  }
  return count;
}

}  // namespace

FixAccuracy AccuracyOf(const ReadingsFit& fit, double sigma) {
  std::array<ReadingGradient, kMostReadings> gradients{};
  std::array<std::size_t, kMostReadings> readings{};
  const std::size_t count = TakenGradients(fit, gradients, readings);
  return AccuracyOfReadings({gradients.data(), count}, sigma);
}

std::array<std::size_t, 2> WidestCrossing(const ReadingsFit& fit) {
  std::array<ReadingGradient, kMostReadings> gradients{};
  std::array<std::size_t, kMostReadings> readings{};
  const std::size_t count = TakenGradients(fit, gradients, readings);
  const std::array<std::size_t, 2> widest = WidestCrossing({gradients.data(), count});
  return {readings[widest[0]], readings[widest[1]]};
}

double Disagreement(const ReadingsFit& fit, double sigma) {
  double squares = 0.0;
  for (std::size_t i = 0; i < kMostReadings; ++i) {
    if (Takes(fit.taken, i)) squares += fit.residuals[i] * fit.residuals[i];
  }
  return squares / (sigma * sigma);
}

}  // namespace dialgp

// The candidates of --chain auto, their screens and their fixes.
//
// The screen by gradients. Write f for a pair's computed reading, s for the start and R for
// the radius. Each distance from a station at d has a Hessian no larger than 1/d, so within R
// of the start the reading's gradient changes by at most H = rate (1/(d_M - R) + 1/(d_S - R))
// per metre, and f(s + x) = f(s) + g.x + e with |e| <= H R^2 / 2 for |x| <= R. A fix within the
// radius therefore needs readings r with r - f(s) = J x + e: then x* = J^-1 (r - f(s)) lies
// within R + |e| / sigma of the start, sigma the smallest singular value of J, and each
// reading within |g| R + |e| of f(s). A candidate that fails either has no fix there.
#include "rows/auto_chain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "rows/reception.h"
#include "chain/path_term.h"
#include "fix/crossing_search.h"

namespace dialgp {
namespace {

// The bound's share for the ellipsoid and the tangent plane, and a margin in microseconds for
// the ground-wave correction's curvature and the rounding.
constexpr double kBoundShare = 1.05;
constexpr double kBoundMarginUs = 0.05;
// Within this many metres of a station the curvature bound is too loose to screen by.
constexpr double kNearestScreenMetres = 20.0e3;

}  // namespace

AutoChainChoice::AutoChainChoice(ChainCatalog& catalog, const BatchOptions& options)
    : rangeMetres_(options.rangeKm * 1000.0),
      radiusMetres_(options.nearRadiusKm * 1000.0),
      sigma_(options.sigma) {
  const EmissionDelaySource source = options.emissionDelay.value_or(EmissionDelaySource::Computed);
  // Pair 1 the earlier secondary in the file, as logbooks write the readings.
  for (const ChainListing& listing : catalog.chains()) {
    const std::vector<char>& letters = listing.secondaries;
    for (std::size_t i = 0; i < letters.size(); ++i) {
      for (std::size_t j = i + 1; j < letters.size(); ++j) {
        std::string message;
        const PreparedChain* chain =
            catalog.Find(listing.gri, {letters[i], letters[j]}, message, source);
        if (chain == nullptr) continue;
        candidates_.push_back({chain, {PairReadingSpan(*chain, 0), PairReadingSpan(*chain, 1)}});
      }
    }
  }
}

bool AutoChainChoice::MayHoldFix(const Candidate& candidate, const PairReadings& computed,
                                 const ReadingsWithAccuracy& atStart) const {
  const double radius = radiusMetres_;
  const StationMetres& metres = atStart.stationMetres;
  // Every point within the radius lies beyond reception of some station.
  for (double distance : metres) {
    if (distance - radius > rangeMetres_) return false;
  }
  const ChainModel& chain = candidate.chain->chain;
  std::array<double, kPairCount> slack{};
  std::array<double, kPairCount> difference{};
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const double master = metres[0] - radius;
    const double secondary = metres[pair + 1] - radius;
    // Too near a station to bound the readings' curvature: the fix decides.
    if (master < kNearestScreenMetres || secondary < kNearestScreenMetres) return true;
    const double rate = PathTermSlopeBound(std::min(master, secondary), chain.metresPerUnit(pair),
                                           chain.pairSystem(pair));
    const double curvature = kBoundShare * rate * (1.0 / master + 1.0 / secondary);
    slack[pair] = 0.5 * curvature * radius * radius + kBoundMarginUs;
    difference[pair] = computed[pair] - atStart.readings[pair];
    const ReadingGradient& g = atStart.gradients[pair];
    if (std::fabs(difference[pair]) > std::hypot(g.east, g.north) * radius + slack[pair]) {
      return false;
    }
  }
  const ReadingGradient& g1 = atStart.gradients[0];
  const ReadingGradient& g2 = atStart.gradients[1];
  const double determinant = g1.east * g2.north - g1.north * g2.east;
  if (determinant == 0.0) return true;
  const double east = (difference[0] * g2.north - g1.north * difference[1]) / determinant;
  const double north = (g1.east * difference[1] - g2.east * difference[0]) / determinant;
  const double squares =
      g1.east * g1.east + g1.north * g1.north + g2.east * g2.east + g2.north * g2.north;
  const double absolute = std::fabs(determinant);
  const double sigma = 2.0 * absolute /
                       (std::sqrt(squares + 2.0 * absolute) +
                        std::sqrt(std::max(0.0, squares - 2.0 * absolute)));
  return std::hypot(east, north) <= radius + std::hypot(slack[0], slack[1]) / sigma;
}

std::size_t AutoChainChoice::Choose(const PairReadings& observed, const PairOffsets& offsets,
                                    const GeoPosition& start, std::vector<AutoFix>& fixes) {
  fixes.clear();
  const PairReadings computed = {observed[0] - offsets[0], observed[1] - offsets[1]};
  std::size_t readable = 0;
  for (const Candidate& candidate : candidates_) {
    bool inSpan = true;
    for (std::size_t pair = 0; pair < kPairCount; ++pair) {
      inSpan = inSpan && computed[pair] >= candidate.spans[pair].low &&
               computed[pair] <= candidate.spans[pair].high;
    }
    if (!inSpan) continue;
    ++readable;
    const PreparedChain& chain = *candidate.chain;
    const ReadingsWithAccuracy atStart = ConvertPositionToReadingsWithAccuracy(
        chain, start.latitude, start.longitude, {0.0, 0.0}, sigma_);
    if (!MayHoldFix(candidate, computed, atStart)) continue;
    ++startedFixes_;
    const FixConversion fix =
        ConvertReadingsToFix(chain, observed, offsets, start.latitude, start.longitude);
    if (fix.outcome != FixOutcome::Converged) continue;
    const ReadingsWithAccuracy atFix = ConvertPositionToReadingsWithAccuracy(
        chain, fix.latitude, fix.longitude, {0.0, 0.0}, sigma_);
    if (!ReceptionOf(atFix.stationMetres, rangeMetres_).within) continue;
    const GeoPosition place{fix.latitude, fix.longitude};
    const double startKm = KilometresBetween(chain, {start.latitude, start.longitude}, place);
    if (startKm * 1000.0 > radiusMetres_) continue;
    fixes.push_back({&chain, place, startKm, fix.passes, atFix.accuracy});
  }
  std::stable_sort(fixes.begin(), fixes.end(),
                   [](const AutoFix& a, const AutoFix& b) { return a.startKm < b.startKm; });
  return readable;
}

}  // namespace dialgp

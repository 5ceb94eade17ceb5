// A pair's span of readings from its baseline.
#include "rows/reading_span.h"

#include "chain/path_term.h"

namespace dialgp {
namespace {

// Half the earth's circumference, metres: no distance on the ellipsoid is longer.
constexpr double kHalfCircumferenceMetres = 20.04e6;

}  // namespace

ReadingSpan PairReadingSpan(const PreparedChain& prepared, std::size_t pair) {
  const ChainModel& chain = prepared.chain;
  const double metresPerUnit = chain.metresPerUnit(pair);
  const std::int32_t system = chain.pairSystem(pair);
  if (IsSingleStationPair(chain, pair)) {
    return {0.0, PathTerm(kHalfCircumferenceMetres, metresPerUnit, system) + kReadingSpanMargin};
  }
  double baseline = 0.0;
  double azimuth = 0.0;
  chain.ellipsoid().Inverse(chain.masterLatitude(pair), chain.masterLongitude(pair),
                            chain.secondaryLatitude(pair), chain.secondaryLongitude(pair), baseline,
                            azimuth);
  const double travel = PathTerm(baseline, metresPerUnit, system) + kReadingSpanMargin;
  return {chain.emissionDelay(pair) - travel, chain.emissionDelay(pair) + travel};
}

}  // namespace dialgp
